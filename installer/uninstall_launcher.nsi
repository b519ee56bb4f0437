; uninstall.exe: the command Apps & features and the README name to uninstall Tarvelo.
;
; An NSIS uninstaller started without "_?=" copies itself to the temporary folder, starts that copy
; and ends at once with exit code 0, so a script can neither wait for it nor learn that it refused.
; This small program is what that command starts instead: it runs the uninstaller (WORKER, beside
; it) in place with "_?=", waits for it, ends with its exit code, and once the uninstall is done
; removes the uninstaller and itself. A running program cannot delete its own file, but Windows
; lets it move the file: it goes to the temporary folder (deleted at the next restart), and the
; folder goes with it. Where that move fails (another volume; Wine), both wait for the restart.
; Built by installer/tarvelo.nsi, which runs makensis on it.

!ifndef OUTFILE | WORKER | ICON | VERSION | FILE_VERSION
    !error "Built by installer/tarvelo.nsi, which defines OUTFILE, WORKER, ICON, VERSION and FILE_VERSION"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
SilentInstall silent
Name "Tarvelo"
OutFile "${OUTFILE}"
Icon "${ICON}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Tarvelo"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "Tarvelo"
VIAddVersionKey /LANG=0 "FileDescription" "Tarvelo Uninstall"
VIAddVersionKey /LANG=0 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 Tarvelo"

!include "LogicLib.nsh"
!include "FileFunc.nsh"

; What NSIS programs end with when a script quits them; the uninstaller's refusal uses it too.
!define EXIT_ABORTED 2

Section
    ; The folder must not be anyone's current folder when it is removed, the uninstaller's included.
    SetOutPath "$TEMP"
    ; The uninstaller's own /S (this program is silent either way); "_?=" must come last.
    StrCpy $0 ""
    ${GetParameters} $2
    ClearErrors
    ${GetOptions} $2 "/S" $3
    ${IfNot} ${Errors}
        StrCpy $0 "/S "
    ${EndIf}
    ClearErrors
    ExecWait '"$EXEDIR\${WORKER}" $0_?=$EXEDIR' $1
    ${If} ${Errors}
        SetErrorLevel ${EXIT_ABORTED}  ; it could not be started: nothing was uninstalled
        Quit
    ${EndIf}
    SetErrorLevel $1
    ${If} $1 != 0
        Return  ; refused or cancelled: everything stays
    ${EndIf}

    Delete "$EXEDIR\${WORKER}"
    GetTempFileName $2
    Delete "$2"
    ClearErrors
    Rename "$EXEPATH" "$2"
    ${If} ${Errors}
        Delete /REBOOTOK "$EXEPATH"
        RMDir /REBOOTOK "$EXEDIR"  ; kept then if it holds files of the user's
    ${Else}
        Delete /REBOOTOK "$2"
        RMDir "$EXEDIR"
    ${EndIf}
SectionEnd
