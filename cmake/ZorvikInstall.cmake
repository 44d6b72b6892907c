# Helpers for the files that are installed beside the programs.
include(GNUInstallDirs)

find_program(ZORVIK_GZIP gzip REQUIRED)

# zorvik_gzip(OUTPUT INPUT): OUTPUT is INPUT compressed as Debian installs documentation and
# manual pages (gzip -9, without the name and time stamp, so that builds are reproducible).
function(zorvik_gzip output input)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "\"$1\" -9nc < \"$2\" > \"$3\"" sh ${ZORVIK_GZIP} ${input} ${output}
        DEPENDS ${input}
        COMMENT "Compressing ${input}"
        VERBATIM)
endfunction()

# zorvik_man_page(TARGET SOURCE_IN): configures SOURCE_IN (@PROJECT_VERSION@), compresses it,
# and installs it in section 1.
function(zorvik_man_page target source)
    get_filename_component(name ${source} NAME_WE)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.1)
    configure_file(${source} ${page} @ONLY)
    zorvik_gzip(${page}.gz ${page})
    add_custom_target(${target} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# Where bash-completion looks for a program's completion: its pkg-config file's folder under
# this install prefix, else the folder it has always read under the data folder.
set(ZORVIK_BASH_COMPLETION_DEFAULT ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_program(ZORVIK_PKG_CONFIG pkg-config)
if(ZORVIK_PKG_CONFIG)
    execute_process(
        COMMAND ${ZORVIK_PKG_CONFIG} --define-variable=prefix=${CMAKE_INSTALL_PREFIX}
                --variable=completionsdir bash-completion
        OUTPUT_VARIABLE completions RESULT_VARIABLE status ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND completions)
        set(ZORVIK_BASH_COMPLETION_DEFAULT ${completions})
    endif()
endif()
set(ZORVIK_BASH_COMPLETION_DIR ${ZORVIK_BASH_COMPLETION_DEFAULT} CACHE PATH
    "where the bash completion of the programs is installed")

# zorvik_bash_completion(TARGET GENERATOR PROGRAM): runs GENERATOR, which prints PROGRAM's
# completion from its option table, into completions/PROGRAM of the build folder (for the
# tests) and installs it where bash-completion loads it on the first Tab after PROGRAM.
function(zorvik_bash_completion target generator program)
    set(script ${CMAKE_BINARY_DIR}/completions/${program})
    add_custom_command(OUTPUT ${script}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completions
        COMMAND sh -c "\"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"" sh
                $<TARGET_FILE:${generator}> ${script}
        DEPENDS ${generator}
        COMMENT "Writing the bash completion of ${program}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${script})
    install(FILES ${script} DESTINATION ${ZORVIK_BASH_COMPLETION_DIR})
endfunction()
