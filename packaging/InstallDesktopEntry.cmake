# Runs at install time, when the real prefix is known: the launcher entry
# names the installed launcher by its full path, so that a per-user install
# into ~/.local starts even where ~/.local/bin is not on the desktop's PATH.
# Set by the install rule: template, output, SLOWNIK_APP_ID, bindir.
set(launcher "${CMAKE_INSTALL_PREFIX}/${bindir}/slownik")
# Exec= takes the path as one quoted argument.
string(REPLACE "\\" "\\\\\\\\" launcher_exec "${launcher}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\\\${c}" launcher_exec "${launcher_exec}")
endforeach()
string(REPLACE "%" "%%" launcher_exec "${launcher_exec}")
set(launcher_exec "\"${launcher_exec}\"")
configure_file("${template}" "${output}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${datadir}/applications" TYPE FILE FILES "${output}")
