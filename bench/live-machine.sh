#!/usr/bin/env bash
# A copy of a sample machine that lives as a real one does: copies SAMPLE to DIR, then twice a
# second (so that a reader sampling once a second always finds them moved) advances its processor
# times (proc/stat: every logical processor 5 to 55 % busy) and
# rewrites its temperatures, package energy, battery power and charge, graphics load, core
# frequencies and available memory, until it is ended (SIGTERM). Each file changes in place, as
# the kernel's do under a reader that keeps them open: the new text is written over the old in one
# write, without emptying the file first, so a reader never finds it empty. The counters of
# proc/stat only grow and the available memory keeps its width, so those files never keep a
# leftover of their old text; a one-value file whose new value is shorter keeps the old one's
# end after its first line, which its readers never look at.
#
# Usage: bash bench/live-machine.sh SAMPLE DIR   (bench/desktop.sh runs it for its live-tree figures)
set -euo pipefail
sample="$1"
dir="$2"
rm -rf "$dir"
cp -R "$sample" "$dir"

put() {  # file text
  printf '%s\n' "$2" 1<>"$dir/$1"
}

# The processor times as the sample has them: user nice system idle iowait irq softirq of each cpuN.
declare -a user nice system idle iowait irq softirq
cores=0
while read -r name u n s i w q sq _; do
  [[ "$name" =~ ^cpu[0-9]+$ ]] || continue
  user[cores]=$u nice[cores]=$n system[cores]=$s idle[cores]=$i iowait[cores]=$w irq[cores]=$q softirq[cores]=$sq
  cores=$((cores + 1))
done <"$sample/proc/stat"
tail_lines="$(grep -v '^cpu' "$sample/proc/stat")"
energy="$(cat "$sample/sys/class/powercap/intel-rapl:0/energy_uj")"
energy_range="$(cat "$sample/sys/class/powercap/intel-rapl:0/max_energy_range_uj")"
charge="$(cat "$sample/sys/class/power_supply/BAT0/energy_now")"
full="$(cat "$sample/sys/class/power_supply/BAT0/energy_full")"
memory_head="$(sed '/^MemAvailable:/,$d' "$sample/proc/meminfo")"
memory_tail="$(sed '1,/^MemAvailable:/d' "$sample/proc/meminfo")"

while :; do
  # Each logical processor gets 50 ticks a half second (USER_HZ is 100), 5 to 55 % of them busy.
  total=(0 0 0 0 0 0 0)
  lines=""
  for ((c = 0; c < cores; c++)); do
    busy=$((2 + RANDOM % 26))
    user[c]=$((user[c] + busy * 2 / 3))
    system[c]=$((system[c] + busy - busy * 2 / 3))
    idle[c]=$((idle[c] + 50 - busy))
    lines+="cpu$c ${user[c]} ${nice[c]} ${system[c]} ${idle[c]} ${iowait[c]} ${irq[c]} ${softirq[c]} 0 0 0"$'\n'
    total=($((total[0] + user[c])) $((total[1] + nice[c])) $((total[2] + system[c])) $((total[3] + idle[c]))
           $((total[4] + iowait[c])) $((total[5] + irq[c])) $((total[6] + softirq[c])))
  done
  put proc/stat "cpu  ${total[*]} 0 0 0"$'\n'"$lines$tail_lines"

  for sensor in "$dir"/sys/class/hwmon/hwmon*/temp*_input; do
    put "${sensor#"$dir/"}" "$((45000 + RANDOM % 25000))"
  done
  for zone in "$dir"/sys/class/thermal/thermal_zone*/temp; do
    put "${zone#"$dir/"}" "$((45000 + RANDOM % 25000))"
  done

  watts=$((4 + RANDOM % 12))
  energy=$(((energy + watts * 500000) % energy_range))
  put sys/class/powercap/intel-rapl:0/energy_uj "$energy"
  put sys/class/power_supply/BAT0/power_now "$(((5 + RANDOM % 8) * 1000000))"
  charge=$((charge > 2000000 ? charge - 1000 : full))
  put sys/class/power_supply/BAT0/energy_now "$charge"
  put sys/class/power_supply/BAT0/capacity "$((charge * 100 / full))"
  put sys/class/drm/card0/device/gpu_busy_percent "$((RANDOM % 40))"
  for freq in "$dir"/sys/devices/system/cpu/cpu*/cpufreq/scaling_cur_freq; do
    put "${freq#"$dir/"}" "$(((8 + RANDOM % 21) * 100000))"
  done
  printf -v available 'MemAvailable:   %8d kB' $((9000000 + RANDOM * 50))
  put proc/meminfo "$memory_head"$'\n'"$available"$'\n'"$memory_tail"
  sleep 0.5
done
