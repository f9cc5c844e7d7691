# Run by CTest before the tests (see quorl_add_test in CMakeLists.txt): lists a test binary's GoogleTest
# cases and writes the CTest tests that run them, GROUP_SIZE cases of one suite to a process, so that the
# suite does not pay a process start (Qt, libvips, a QApplication) for every case; suites smaller than that
# share a process with the next ones of the binary, up to GROUP_SIZE cases in all. TestMain.cpp gives each
# case a fresh home and puts back what it changed of the process, so a case runs as it would alone.
# The cases named in ALONE (Suite.Case, or Suite.* for each case of a suite) run in a process of their own and
# start first (COST): the long ones.
# Every listed case lands in exactly one CTest test; the script fails otherwise.
# A group passes when its cases pass or skip; build.sh test names the skipped cases after the run.
#
# Input: EXECUTABLE, OUTPUT (the CTest file to write), GROUP_SIZE, ALONE (a ;-list), PROPERTIES (a ;-list).

cmake_policy(VERSION 3.20) # if(IN_LIST), if(TRUE)

execute_process(
    COMMAND "${EXECUTABLE}" --gtest_list_tests
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# "Suite.\n  Case\n  Case  # GetParam() = …\n": the full names, in the order the binary runs them.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases "")
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)")
        list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()

set(script "")
set(covered 0)

function(quote out text)
    set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

macro(add_group name filter)
    quote(quoted_name "${name}")
    quote(quoted_filter "--gtest_filter=${filter}")
    quote(quoted_exe "${EXECUTABLE}")
    string(APPEND script "add_test(${quoted_name} ${quoted_exe} ${quoted_filter} --gtest_also_run_disabled_tests)\n")
    string(APPEND script "set_tests_properties(${quoted_name} PROPERTIES ${PROPERTIES})\n")
endmacro()

# The long cases first, each alone.
set(grouped "")
foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\..*" ".*" whole_suite "${case}")
    if(case IN_LIST ALONE OR whole_suite IN_LIST ALONE)
        add_group("${case}" "${case}")
        quote(quoted_name "${case}")
        # A skip is reported as one here, where one process runs one case.
        string(APPEND script "set_tests_properties(${quoted_name} PROPERTIES COST 1000 "
                             "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        math(EXPR covered "${covered} + 1")
    else()
        list(APPEND grouped "${case}")
    endif()
endforeach()

# The others by suite, GROUP_SIZE at a time: "Suite:1", "Suite:2", … for a suite larger than that. A suite
# that fits in one shares it with the next such suites while they fit together: "Suite", or "Suite+Other+…",
# which -R Suite finds all the same. A process start costs more than most cases.
set(pending "")
set(pending_suite "")
set(part 0)
set(pack_suites "")
set(pack_cases "")
macro(flush_pack)
    if(pack_cases)
        list(LENGTH pack_cases pack_count)
        string(REPLACE ";" "+" group_name "${pack_suites}")
        string(REPLACE ";" ":" filter "${pack_cases}")
        add_group("${group_name}" "${filter}")
        math(EXPR covered "${covered} + ${pack_count}")
        set(pack_suites "")
        set(pack_cases "")
    endif()
endmacro()
macro(flush_pending last)
    if(pending)
        list(LENGTH pending count)
        if(part EQUAL 0 AND ${last})
            list(LENGTH pack_cases pack_count)
            math(EXPR pack_count "${pack_count} + ${count}")
            if(pack_count GREATER GROUP_SIZE)
                flush_pack()
            endif()
            list(APPEND pack_suites "${pending_suite}")
            list(APPEND pack_cases ${pending})
        else()
            math(EXPR part "${part} + 1")
            string(REPLACE ";" ":" filter "${pending}")
            add_group("${pending_suite}:${part}" "${filter}")
            math(EXPR covered "${covered} + ${count}")
        endif()
        set(pending "")
    endif()
endmacro()
foreach(case IN LISTS grouped)
    string(REGEX REPLACE "\\.[^.]*$" "" case_suite "${case}")
    if(NOT case_suite STREQUAL pending_suite)
        flush_pending(TRUE)
        set(pending_suite "${case_suite}")
        set(part 0)
    endif()
    list(LENGTH pending count)
    if(count EQUAL GROUP_SIZE)
        flush_pending(FALSE)
    endif()
    list(APPEND pending "${case}")
endforeach()
flush_pending(TRUE)
flush_pack()

list(LENGTH cases listed)
if(NOT covered EQUAL listed)
    message(FATAL_ERROR "${EXECUTABLE}: ${covered} of ${listed} cases are in a CTest test")
endif()
file(WRITE "${OUTPUT}" "${script}")
