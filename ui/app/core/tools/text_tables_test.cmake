# The test of velarin-ui-text-tables, the build's check of the language tables: the tables as they
# are pass; a copy of the French table without one line fails, and the message names that table,
# its count, the count wanted and the missing entry; the English table beside it is not named.
# cmake -DTOOL=<velarin-ui-text-tables> -DSOURCE=<assets/lang> -DWORK=<scratch folder> -P this
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${TOOL}" "${SOURCE}/fr.txt" "${SOURCE}/en.txt" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tables as they are: exit ${rc}\n${out}")
endif()

file(READ "${SOURCE}/fr.txt" french)
string(REGEX REPLACE "\n42\t[^\n]*\n" "\n" without_42 "${french}")
file(WRITE "${WORK}/fr.txt" "${without_42}")
execute_process(COMMAND "${TOOL}" "${WORK}/fr.txt" "${SOURCE}/en.txt" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1
   OR NOT out MATCHES "table de textes [^\n]*/fr.txt : [0-9]+ entrées au lieu de [0-9]+ \\(text_entries.hpp\\) ; l'entrée 42 manque"
   OR out MATCHES "en.txt")
  message(FATAL_ERROR "a table without entry 42: exit ${rc}\n${out}")
endif()
