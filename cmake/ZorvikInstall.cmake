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
