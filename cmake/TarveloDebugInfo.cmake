# tarvelo_split_debug_info(TARGET): after each link, moves the executable's symbol table and debug
# sections into <name>.debug beside it and strips the executable. A link (.gnu_debuglink, with the
# file's checksum) inside the stripped exe lets gdb and addr2line find the symbols again. Configure
# with -DCMAKE_BUILD_TYPE=RelWithDebInfo for line numbers in that file; a Release build keeps the
# function names. Both files carry the commit's date in their PE headers (TarveloReproducible.cmake):
# objcopy and strip write their own time there unless SOURCE_DATE_EPOCH names one.
function(tarvelo_split_debug_info target)
    if(NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
        message(FATAL_ERROR "objcopy and strip of the cross toolchain are needed to strip ${target}")
    endif()
    set(debug_file $<TARGET_FILE_BASE_NAME:${target}>.debug)
    set(dated ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TARVELO_SOURCE_DATE_EPOCH})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${dated} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${debug_file}
        COMMAND ${dated} ${CMAKE_STRIP} --strip-all $<TARGET_FILE_NAME:${target}>
        # Run in the exe's folder: the link records the file name only, and the debugger looks for
        # it beside the exe.
        COMMAND ${dated} ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE_NAME:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        COMMENT "Moving the symbols of ${target} into a .debug file beside it"
        VERBATIM)
    # Another commit's date links the program again, so the steps above stamp it.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TARVELO_SOURCE_DATE_EPOCH_FILE})
    set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES
        $<TARGET_FILE_DIR:${target}>/${debug_file})
endfunction()
