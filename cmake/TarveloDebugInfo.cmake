# tarvelo_split_debug_info(TARGET): after each link, moves the executable's symbol table and debug
# sections into <name>.debug beside it and strips the executable. A link (.gnu_debuglink, with the
# file's checksum) inside the stripped exe lets gdb and addr2line find the symbols again. Configure
# with -DCMAKE_BUILD_TYPE=RelWithDebInfo for line numbers in that file; a Release build keeps the
# function names.
function(tarvelo_split_debug_info target)
    if(NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
        message(FATAL_ERROR "objcopy and strip of the cross toolchain are needed to strip ${target}")
    endif()
    set(debug_file $<TARGET_FILE_BASE_NAME:${target}>.debug)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${debug_file}
        COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE_NAME:${target}>
        # Run in the exe's folder: the link records the file name only, and the debugger looks for
        # it beside the exe.
        COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE_NAME:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        COMMENT "Moving the symbols of ${target} into a .debug file beside it"
        VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES
        $<TARGET_FILE_DIR:${target}>/${debug_file})
endfunction()
