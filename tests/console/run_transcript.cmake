# Runs one console transcript: feeds INPUT to PROGRAM on standard input and
# compares its whole standard output, byte for byte, with EXPECTED. The
# output is kept in ACTUAL for a look after a failure.
#
#   cmake -DPROGRAM=... -DINPUT=x.in -DEXPECTED=x.out -DACTUAL=x.actual -P run_transcript.cmake

foreach(var PROGRAM INPUT EXPECTED ACTUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_transcript.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(
  COMMAND "${PROGRAM}"
  INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${ACTUAL}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE exit_code
  TIMEOUT 60)

# Shows bytes as text, with CR, LF and every other byte outside printable
# ASCII escaped, so that line ends and control bytes can be told apart.
function(escape_bytes hex out_var)
  set(text "")
  string(LENGTH "${hex}" hex_length)
  set(i 0)
  while(i LESS hex_length)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR code "0x${byte}")
    if(code EQUAL 13)
      string(APPEND text "\\r")
    elseif(code EQUAL 10)
      string(APPEND text "\\n")
    elseif(code EQUAL 92)
      string(APPEND text "\\\\")
    elseif(code GREATER_EQUAL 32 AND code LESS 127 AND NOT code EQUAL 59)
      string(ASCII ${code} char)
      string(APPEND text "${char}")
    else()
      string(APPEND text "\\x${byte}")
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(problems "")
if(NOT exit_code STREQUAL "0")
  string(APPEND problems "exit code ${exit_code}, expected 0\n")
endif()
if(NOT errors STREQUAL "")
  string(APPEND problems "standard error:\n${errors}\n")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED}" "${ACTUAL}"
                RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
if(NOT differ EQUAL 0)
  file(READ "${EXPECTED}" expected_hex HEX)
  file(READ "${ACTUAL}" actual_hex HEX)
  string(LENGTH "${expected_hex}" expected_length)
  string(LENGTH "${actual_hex}" actual_length)
  # The first differing byte: hex digits come in pairs, so compare pairs.
  set(at 0)
  while(at LESS expected_length AND at LESS actual_length)
    string(SUBSTRING "${expected_hex}" ${at} 2 e)
    string(SUBSTRING "${actual_hex}" ${at} 2 a)
    if(NOT e STREQUAL a)
      break()
    endif()
    math(EXPR at "${at} + 2")
  endwhile()
  math(EXPR offset "${at} / 2")
  # Some context before the difference and a line's worth after it.
  math(EXPR from "${at} - 80")
  if(from LESS 0)
    set(from 0)
  endif()
  string(SUBSTRING "${expected_hex}" ${from} 240 expected_part)
  string(SUBSTRING "${actual_hex}" ${from} 240 actual_part)
  escape_bytes("${expected_part}" expected_text)
  escape_bytes("${actual_part}" actual_text)
  math(EXPR expected_bytes "${expected_length} / 2")
  math(EXPR actual_bytes "${actual_length} / 2")
  math(EXPR from_byte "${from} / 2")
  string(APPEND problems
    "output differs from ${EXPECTED} at byte ${offset} "
    "(expected ${expected_bytes} bytes, got ${actual_bytes}); from byte ${from_byte}:\n"
    "  expected: \"${expected_text}\"\n"
    "  actual:   \"${actual_text}\"\n"
    "whole output in ${ACTUAL}; compare with: cmp -l \"${EXPECTED}\" \"${ACTUAL}\"\n")
endif()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "transcript ${INPUT}:\n${problems}")
endif()
