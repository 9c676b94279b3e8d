# Sourced by the scripts. Gives them, and what they start, a UTF-8 locale when the caller's is
# not one (no LANG, POSIX, or a locale this machine lacks): file names with accents then work
# natively and under Wine, which maps Windows paths to Unix ones through the locale's character
# set. A UTF-8 locale the caller chose is kept as it is.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
  export LC_ALL=C.UTF-8
fi
