# Writes the manual page zarnekto.1 with help2man from the program's --help and --version, with
# a section per command made from that command's --help (the commands as the usage lists them).
#   cmake -DBINARY=path/to/zarnekto -DOUT=zarnekto.1 -P manpage.cmake
execute_process(COMMAND ${BINARY} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --help failed")
endif()
string(REGEX MATCHALL "\n  [a-z]+ " commands "${usage}")
set(include "[COMMANDS]\n")
set(synopsis "")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  string(APPEND synopsis ".br\n.B zarnekto ${command}\n.RI [ OPTIONS ]\n")
  execute_process(COMMAND ${BINARY} ${command} --help OUTPUT_VARIABLE help)
  # Verbatim text: backslashes doubled, a line's leading dot or quote kept from roff.
  string(REPLACE "\\" "\\\\" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND include ".SS \"zarnekto ${command}\"\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUT}.include "[SYNOPSIS]\n${synopsis}${include}")
# The first line of --version alone (the rest lists the image libraries of this build).
execute_process(COMMAND ${BINARY} --version OUTPUT_VARIABLE version)
string(REGEX REPLACE "\n.*" "" version "${version}")
execute_process(COMMAND help2man --no-info --version-string "${version}" --name "measure the centre of register marks"
                        --include ${OUT}.include --output ${OUT} ${BINARY}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
