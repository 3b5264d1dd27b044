# The texts for people (the README, the manual page, the metainfo and the
# package's description) name the game's numbers in words: each must say
# what the program does. Reads the numbers from engine/game_constants.h, so
# a change of the time limit or the number of questions fails here until
# the texts say it too. Run: cmake -DSOURCE_DIR=<tree> -P docs_numbers_test.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE_DIR}/engine/game_constants.h" constants)
foreach(name kAnswerLimitSeconds kQuestionCount)
  string(REGEX MATCH "${name} = ([0-9]+)" _ "${constants}")
  set(${name} "${CMAKE_MATCH_1}")
endforeach()

set(words one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen
    sixteen seventeen eighteen nineteen twenty)
set(full_width ０ １ ２ ３ ４ ５ ６ ７ ８ ９)

# The number a word or a run of digits (ASCII or full-width) stands for;
# empty when it is none.
function(number_of text out)
  string(TOLOWER "${text}" text)
  list(FIND words "${text}" index)
  if(index GREATER -1)
    math(EXPR n "${index} + 1")
    set(${out} ${n} PARENT_SCOPE)
    return()
  endif()
  foreach(digit RANGE 9)
    list(GET full_width ${digit} wide)
    string(REPLACE "${wide}" "${digit}" text "${text}")
  endforeach()
  if(text MATCHES "^[0-9]+$")
    set(${out} ${text} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(failed 0)
set(checked 0)
foreach(doc README.md data/suujinomori.6 data/jp.suujinomori.Suujinomori.metainfo.xml debian/control)
  if(NOT EXISTS "${SOURCE_DIR}/${doc}")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${doc}" text)
  # One line of text, whatever the file's wrapping.
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  foreach(pair "kAnswerLimitSeconds;within ([A-Za-z0-9]+) seconds"
               "kAnswerLimitSeconds;([０-９0-9]+)びょう"
               "kQuestionCount;([A-Za-z]+) questions")
    list(GET pair 0 constant)
    list(GET pair 1 pattern)
    string(REGEX MATCHALL "${pattern}" found "${text}")
    foreach(phrase IN LISTS found)
      string(REGEX MATCH "${pattern}" _ "${phrase}")
      number_of("${CMAKE_MATCH_1}" n)
      if(n STREQUAL "")
        continue()  # "most questions": no number
      endif()
      math(EXPR checked "${checked} + 1")
      if(NOT n EQUAL ${${constant}})
        message(SEND_ERROR "${doc}: \"${phrase}\" says ${n}, the program has ${constant} = ${${constant}}")
        set(failed 1)
      endif()
    endforeach()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no number of the game found in the texts: the patterns no longer match them")
endif()
message(STATUS "${checked} numbers in the texts agree with the program")
