# The test of velarin-ui-surface-qml on a copy of the components: a block that drifted from the
# lists fails --check, which names its file and the command that rewrites it; --fix puts the lists' block back and leaves the rest
# of the file as it was; a file with Windows line ends reads the same and keeps them; a file
# without its markers is refused.
# cmake -DTOOL=<velarin-ui-surface-qml> -DSOURCE=<ui/components> -DWORK=<scratch folder> -P this
file(REMOVE_RECURSE "${WORK}")
foreach(file windows/MainWindowSurface.qml windows/OverlayWindow.qml globals/Backlight.qml globals/Theme.qml)
  get_filename_component(dir "${WORK}/${file}" DIRECTORY)
  file(COPY "${SOURCE}/${file}" DESTINATION "${dir}")
endforeach()

function(run expected_rc)
  execute_process(COMMAND "${TOOL}" ${ARGN} "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

run(0 --check)

# A property renamed by hand and one added below the block's end.
set(surface "${WORK}/windows/MainWindowSurface.qml")
file(READ "${surface}" original)
string(REPLACE "property string model_name: \"\"" "property string model_nam: \"\"" drifted "${original}")
string(REPLACE "    // </contract>\n" "    // </contract>\n    property int hand_written: 1\n" drifted "${drifted}")
file(WRITE "${surface}" "${drifted}")
run(1 --check)
if(NOT out MATCHES "MainWindowSurface.qml" OR NOT out MATCHES "velarin-ui-surface-qml --fix ")
  message(FATAL_ERROR "--check does not name the file that differs and the command that mends it:\n${out}")
endif()
# Given the build folder (as the build's own check is), it names the build's target instead.
execute_process(COMMAND "${TOOL}" --check "${WORK}" /the/build RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "cmake --build /the/build --target velarin-ui-surface-qml-fix")
  message(FATAL_ERROR "--check with the build folder: exit ${rc}\n${out}")
endif()
run(0 --fix)
run(0 --check)
file(READ "${surface}" fixed)
string(REPLACE "    // </contract>\n" "    // </contract>\n    property int hand_written: 1\n" expected "${original}")
if(NOT fixed STREQUAL expected)
  message(FATAL_ERROR "--fix changed more than the block")
endif()

# A checkout with Windows line ends: the same blocks, a drifted one rewritten with those line ends.
file(READ "${surface}" lf)
string(REPLACE "\n" "\r\n" crlf "${lf}")
file(WRITE "${surface}" "${crlf}")
run(0 --check)
string(REPLACE "property string model_name: \"\"" "property string model_nam: \"\"" drifted "${crlf}")
file(WRITE "${surface}" "${drifted}")
run(1 --check)
run(0 --fix)
# Compared as files: file(READ) drops the carriage returns.
file(WRITE "${WORK}/expected.qml" "${crlf}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${surface}" "${WORK}/expected.qml" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--fix on a file with Windows line ends did not give it back whole")
endif()

# No markers: refused, the file untouched.
file(WRITE "${WORK}/globals/Theme.qml" "QtObject {}\n")
run(2 --fix)
file(READ "${WORK}/globals/Theme.qml" theme)
if(NOT theme STREQUAL "QtObject {}\n")
  message(FATAL_ERROR "a file without markers was changed")
endif()
