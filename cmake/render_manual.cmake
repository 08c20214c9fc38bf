# Renders the manual page PAGE as plain text (no bold, underline or overstriking) into OUTPUT, with
# the CR LF line ends of a Windows text file.
#   cmake -DGROFF=groff -DPAGE=doc/polar.1 -DOUTPUT=polar.txt -P render_manual.cmake
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status})")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
