# Test helpers: every test exe runs under Wine (the toolchain's emulator) inside the "wine" fixture,
# which starts the build tree's Wine session (prefix, Xvfb, persistent wineserver) and stops it after.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_test(NAME wine_session_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh start ${CMAKE_BINARY_DIR})
add_test(NAME wine_session_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh stop ${CMAKE_BINARY_DIR})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

# tarvelo_add_gtest(NAME SOURCES files... LIBRARIES libs... [TIMEOUT seconds] [DESKTOP])
# One CTest test per exe: each Wine start costs time, GoogleTest lists the failing cases itself.
# DESKTOP: the test drives windows, the tray or the pointer on the shared Xvfb, so it never runs
# beside another such test.
function(tarvelo_add_gtest name)
    cmake_parse_arguments(ARG "DESKTOP" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_manifest.rc)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gmock)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${ARG_TIMEOUT})
    if(ARG_DESKTOP)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
    endif()
endfunction()

# tarvelo_add_script_test(NAME COMMAND args... [TIMEOUT seconds] [OWN_DESKTOP]): a Linux-side driver
# (end-to-end, packaging) that gets the build folder's Wine environment through scripts/wine-env.sh.
# These drive the real program on the shared Xvfb (tray icon, pointer), so they hold the desktop
# lock, unless OWN_DESKTOP: the script brings its own Xvfb and Wine prefix.
function(tarvelo_add_script_test name)
    cmake_parse_arguments(ARG "OWN_DESKTOP" "TIMEOUT" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "TARVELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TARVELO_BUILD_DIR=${CMAKE_BINARY_DIR}")
    if(NOT ARG_OWN_DESKTOP)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
    endif()
endfunction()

# Adds every subfolder of the current source folder that has a CMakeLists.txt, in name order
# (tests/ and bench/ keep one folder per subsystem).
function(tarvelo_add_subfolders)
    file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT folders)
    foreach(folder ${folders})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
