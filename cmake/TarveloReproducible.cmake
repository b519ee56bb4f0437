# Reproducible builds: one commit gives the same bytes in any folder, at any time, for any user.
#
# The one date a build may carry is the commit's: SOURCE_DATE_EPOCH from the environment when a
# packager sets it, else the time of the checked-out commit. It stamps the executables' PE headers
# (through the strip and objcopy steps, which rewrite that stamp) and every file of the zip and the
# installer (scripts/release-folder.sh reads it from generated/source_date_epoch.txt).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TARVELO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE TARVELO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE git_result ERROR_QUIET)
        # A new commit or checkout moves HEAD or its log: configure again to take its time.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                --git-path HEAD --git-path logs/HEAD
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE git_head_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        string(REPLACE "\n" ";" git_head_files "${git_head_files}")
        foreach(head_file ${git_head_files})
            if(EXISTS ${head_file})
                set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_file})
            endif()
        endforeach()
    endif()
endif()
if(NOT TARVELO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # Neither a commit nor a packager's date (a source archive): a fixed date keeps the build
    # reproducible. 1980-01-01 is the earliest date a zip entry can hold.
    message(WARNING "No git commit and no SOURCE_DATE_EPOCH: the build carries the date 1980-01-01")
    set(TARVELO_SOURCE_DATE_EPOCH 315532800)
endif()
set(TARVELO_SOURCE_DATE_EPOCH_FILE ${CMAKE_BINARY_DIR}/generated/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${TARVELO_SOURCE_DATE_EPOCH_FILE} CONTENT "${TARVELO_SOURCE_DATE_EPOCH}\n")

# No build folder in any output: compiled file names, __FILE__ and debug information (with the
# folder each compiler ran in) name the sources relative to the source tree or the build tree,
# both written ".". No trailing slash, so the build tree's own top folder maps too. The more
# specific build-tree mapping comes last, as the compiler tries the last one first.
add_compile_options(
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=.>)
# The linker would stamp the time of the link; the strip step sets the commit's instead.
add_link_options(-Wl,--no-insert-timestamp)
