# Helpers shared by every area's CMakeLists.txt.

# Every subdirectory of DIR that has a CMakeLists.txt is added; a new test,
# benchmark or fuzz area needs no edit of a shared file.
function(korvena_add_subdirectories dir)
    file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
        ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(sub ${child} DIRECTORY)
        add_subdirectory(${dir}/${sub})
    endforeach()
endfunction()

# A static library of the given sources; while an area has no source yet it is
# an interface library, so that everything that links it still builds.
# Sets KORVENA_USAGE in the caller to PUBLIC or INTERFACE to match.
macro(korvena_library name sources)
    set(_srcs ${sources})
    list(FILTER _srcs INCLUDE REGEX "\\.cpp$")
    if(_srcs)
        # With Ninja, moc and uic rerun only when a file they read last time
        # changes, so a class added to the glob (and its .ui form) would go
        # unseen until a clean build. They read every header of the target,
        # so this one, rewritten only when the source list changes, wakes them.
        set(_list "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.h")
        string(REPLACE ";" "\n// " _text "// ${sources}")
        file(CONFIGURE OUTPUT "${_list}" CONTENT "${_text}\n")
        add_library(${name} STATIC ${sources} "${_list}")
        set(KORVENA_USAGE PUBLIC)
        set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS
            "${PROJECT_SOURCE_DIR}/forms;${PROJECT_SOURCE_DIR}/dialogs")
    else()
        add_library(${name} INTERFACE)
        set(KORVENA_USAGE INTERFACE)
    endif()
endmacro()

# What a test run needs of the sanitizers, in the sanitizer and fuzz builds:
# the suppressions of Qt's own leaks (scripts/lsan-qt.supp), and a stack for
# each undefined behaviour. Empty in an ordinary build.
function(korvena_sanitizer_environment out)
    set(env)
    if(KORVENA_SANITIZE OR KORVENA_FUZZ)
        # The whole stack of each allocation, so that an entry naming a Qt
        # frame matches (Qt has no frame pointers for the fast unwinder).
        list(APPEND env "ASAN_OPTIONS=fast_unwind_on_malloc=0"
                        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan-qt.supp:print_suppressions=0"
                        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    set(${out} "${env}" PARENT_SCOPE)
endfunction()

# korvena_test_pch(NAME LIB): the precompiled header of the test programs
# that link LIB (korvena_core: the window-free tests; korvena_widgets: the
# window tests), made once in a small library of its own. A test reuses it
# (korvena_add_test) only where its compile flags and definitions are the
# ones it was made with: it is made with what a test of its kind gets, the
# sanitizer build's extra library included, and Qt's test header reads the
# definitions of the modules linked (QT_WIDGETS_LIB, QT_GUI_LIB ...).
function(korvena_test_pch name lib)
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// The tests' precompiled header is made with this target's flags.\n")
    add_library(${name} STATIC ${anchor})
    target_link_libraries(${name} PRIVATE ${lib} Qt5::Test)
    if(KORVENA_SANITIZE)
        target_link_libraries(${name} PRIVATE Qt5::GuiPrivate)
    endif()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(headers <QtTest/QtTest>)
    if(lib STREQUAL "korvena_widgets")
        list(APPEND headers <QtWidgets/QtWidgets>)
    else()
        list(APPEND headers <QtCore/QtCore>)
    endif()
    target_precompile_headers(${name} PRIVATE ${headers} ${KORVENA_PCH_STD})
endfunction()

# korvena_add_test(NAME SOURCES a.cpp b.cpp LIBS korvena_core [TIMEOUT s] [ARGS ...] [RUNS_ONLY])
# ARGS: what CTest runs it with (some of its test functions, say).
# RUNS_ONLY: the program is built but CTest runs it only as its runs
# (korvena_test_run), each with arguments and environment of its own.
# TIMEOUT is a guard against a hang, not a measurement: some six times what
# the test takes on a busy machine, so that one loaded to twice its cores
# (scripts/slow-machine --loaded) still runs it to its end.
# One QtTest executable, registered with CTest, run offscreen. Each test is
# labelled with its folder under tests/ ("worker", "pages", ...), and "core"
# too when it links no widget library: the window-free tests, which
# `ctest -L core` runs.
function(korvena_add_test name)
    cmake_parse_arguments(T "RUNS_ONLY" "TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
    if(KORVENA_SANITIZE)
        # The offscreen screens given back as the test ends, instead of a
        # suppression that would hide what listens to them.
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/screenrelease.cpp)
        target_link_libraries(${name} PRIVATE Qt5::GuiPrivate)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    if(KORVENA_SANITIZE)
        # Every allocation walks its whole stack (see below): a window test
        # runs several times slower than in the ordinary build.
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
    endif()
    # The same factor the tests' own bounds take (tests/support/testtime.h),
    # as it was when the build was configured (scripts/slow-machine
    # configures with it), in hundredths: CMake's arithmetic is integral.
    set(factor "$ENV{KORVENA_TEST_TIME_FACTOR}")
    if(factor MATCHES "^([0-9]+)([.]([0-9]*))?$")
        set(whole ${CMAKE_MATCH_1})
        string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 hundredths)
        math(EXPR factor100 "${whole} * 100 + 1${hundredths} - 100")
        if(factor100 GREATER 100)
            math(EXPR T_TIMEOUT "(${T_TIMEOUT} * ${factor100} + 99) / 100")
        endif()
    endif()
    # Qt's own watchdog ends a test function after 5 minutes; it follows the
    # test's limit instead, so that a sanitized run (four times the limit)
    # is not cut short by it.
    math(EXPR watchdog_ms "${T_TIMEOUT} * 1000")
    set(env "QT_QPA_PLATFORM=offscreen" "QTEST_FUNCTION_TIMEOUT=${watchdog_ms}")
    if(TARGET korvena-sim)
        list(APPEND env "KORVENA_SIM=$<TARGET_FILE:korvena-sim>")
    endif()
    korvena_sanitizer_environment(sanitizer_env)
    list(APPEND env ${sanitizer_env})

    file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" area "${area}")
    set(labels ${area})
    set(core TRUE)
    foreach(lib ${T_LIBS})
        if(NOT lib MATCHES "^(korvena_core|korvena_sim_engine|korvena_test_time|util|Qt5::(Core|Gui|Network|SerialPort))$")
            set(core FALSE)
        endif()
    endforeach()
    if(core)
        list(APPEND labels core)
    endif()
    # The precompiled header of its kind (korvena_test_pch): a window test's
    # where it links the widgets and nothing else that defines a module, a
    # window-free test's where it links the core library and no widget.
    set(pch "")
    foreach(lib ${T_LIBS})
        if(lib MATCHES "^korvena_(test_support|widgets|main_form)$")
            set(pch korvena_pch_window_tests)
        endif()
    endforeach()
    if(core AND "korvena_core" IN_LIST T_LIBS)
        set(pch korvena_pch_core_tests)
    endif()
    foreach(lib ${T_LIBS})
        if(lib MATCHES "^Qt5::" AND (pch STREQUAL "korvena_pch_core_tests"
                OR NOT lib MATCHES "^Qt5::(Core|Gui|GuiPrivate|Network|SerialPort|Widgets)$"))
            set(pch "")
        endif()
    endforeach()
    if(pch AND TARGET ${pch})
        target_precompile_headers(${name} REUSE_FROM ${pch})
    endif()
    add_dependencies(korvena_tests_all ${name})
    set_target_properties(${name} PROPERTIES KORVENA_TEST_TIMEOUT ${T_TIMEOUT} KORVENA_TEST_ENV "${env}"
                          KORVENA_TEST_LABELS "${labels}")
    if(NOT T_RUNS_ONLY)
        add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
        set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" LABELS "${labels}")
        korvena_test_cost(${name})
    endif()
endfunction()

# The order a run starts the tests in: ctest starts the costliest first, and
# a build folder's first run (every CI run) knows no test's time but what
# cmake/testcosts.txt says. Without it the long fault tests started late and
# ran on alone at the end, minutes on a two-core machine.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/testcosts.txt korvena_cost_rows REGEX "^[a-z]")
foreach(row ${korvena_cost_rows})
    if(row MATCHES "^([^ ]+) +([0-9]+)( +([0-9]+))?$")
        set(KORVENA_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        # The sanitizer build's own figure, where the row gives one.
        if(KORVENA_SANITIZE AND NOT "${CMAKE_MATCH_4}" STREQUAL "")
            set(KORVENA_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_4})
        endif()
    else()
        message(FATAL_ERROR "cmake/testcosts.txt: \"${row}\" is not a test's name and its seconds")
    endif()
endforeach()
unset(korvena_cost_rows)

function(korvena_test_cost name)
    if(DEFINED KORVENA_TEST_COST_${name})
        set_tests_properties(${name} PROPERTIES COST ${KORVENA_TEST_COST_${name}})
    endif()
endfunction()

# korvena_test_run(NAME PROGRAM prog [ARGS ...] [ENV VAR=value ...]): one more
# run of a test program of korvena_add_test, under a name of its own, with the
# program's limit, environment and labels, and the given arguments and
# environment besides.
function(korvena_test_run name)
    cmake_parse_arguments(R "" "PROGRAM" "ARGS;ENV" ${ARGN})
    get_target_property(timeout ${R_PROGRAM} KORVENA_TEST_TIMEOUT)
    get_target_property(env ${R_PROGRAM} KORVENA_TEST_ENV)
    get_target_property(labels ${R_PROGRAM} KORVENA_TEST_LABELS)
    add_test(NAME ${name} COMMAND ${R_PROGRAM} ${R_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${env};${R_ENV}" LABELS "${labels}")
    korvena_test_cost(${name})
endfunction()

# korvena_add_bench(NAME SOURCES ... LIBS ...): built with everything, run by hand.
function(korvena_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# korvena_add_fuzz(NAME SOURCES ... LIBS ... CORPUS dir)
# With KORVENA_FUZZ (clang) the target is a libFuzzer binary; otherwise it is
# linked with a small driver that replays the seed corpus, registered as a test.
function(korvena_add_fuzz name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(KORVENA_FUZZ)
        add_executable(${name} ${F_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        add_test(NAME ${name} COMMAND ${name} -runs=0 ${F_CORPUS})
    else()
        add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    endif()
    add_dependencies(korvena_fuzz_all ${name})
    add_dependencies(korvena_tests_all ${name})
    korvena_sanitizer_environment(sanitizer_env)
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
    if(sanitizer_env)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${sanitizer_env}")
    endif()
endfunction()
