; Tarvelo's Windows installer, built on Linux by scripts/installer.sh with NSIS 3.
;
; A per-machine install into Program Files\Tarvelo, a folder only administrators can change: the
; program runs elevated and its logon task starts it elevated, so nothing it loads or reads may be
; writable by a standard user. A Start-menu shortcut and an Apps & features entry with an
; uninstaller. Silent with /S (installer and uninstaller).
;
; Upgrades: a running Tarvelo from this folder is ended first. Data files (lists, Settings.ini,
; languages, sounds) are replaced only while they are exactly as an earlier install left them; each
; installed data file's size and last-write time are recorded under RECORD_KEY for that test, so a
; file the user edited (or put there) is kept. State files of an unfinished boost are never
; touched: the new version restores them at its next start, which a silent upgrade makes at once
; when it ended a running Tarvelo (the interactive one offers it on its last page).
;
; Uninstall: uninstall.exe (uninstall_launcher.nsi) runs the uninstaller proper, uninstall.dat, and
; returns its exit code. That ends the program first, so no boost can start after the check that
; follows, and then refuses while a state file holds a record (only the program can undo that
; boost: it is started again, and restores at its start); otherwise every user's logon task is
; removed and every file the program installed or wrote deleted. Files a user added of their own
; are left, and so is the folder holding them.

!ifndef STAGE | FILES | VERSION | FILE_VERSION | OUTFILE | SITE_HOST | ICON
    !error "Build with scripts/installer.sh, which defines STAGE, FILES, VERSION, FILE_VERSION, OUTFILE, SITE_HOST and ICON"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Tarvelo"
!define EXE "tarvelo.exe"
!define CLI "tarvelo-cli.exe"  ; also reads the state files for the uninstaller
!define UNINSTALLER "uninstall.exe"         ; what Apps & features and scripts run (uninstall_launcher.nsi)
!define UNINSTALLER_WORKER "uninstall.dat"  ; the NSIS uninstaller, which uninstall.exe runs and waits for
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PRODUCT_KEY "Software\${PRODUCT}"
!define RECORD_KEY "${PRODUCT_KEY}\Installed data files"
; Every logon task of the program: "TarveloTrayIcon <SID>" for each user who turned Start with
; Windows on, and "TarveloTrayIcon" alone from versions that kept one task for the whole PC.
!define LOGON_TASK "TarveloTrayIcon"
; The tray menu's Help and support page (online/site.cpp), for Apps & features.
!define SUPPORT_PAGE_PATH "/products/tarvelo/support"
; What the program writes beside itself: a boost leaves the four state files until a restore,
; and Tmp.ini remembers that the first-start notice has been shown.
!macro ForEachStateFile MACRO
    !insertmacro ${MACRO} "services_stopped.lst"
    !insertmacro ${MACRO} "process_stopped.lst"
    !insertmacro ${MACRO} "process_changedtohighpriority.lst"
    !insertmacro ${MACRO} "powerplan_changed.lst"
!macroend
; Beside each state file, the details of its records (who made each, for which user). They hold no
; record of their own: without the state file beside it, a details file has nothing to undo.
!macro ForEachDetailsFile MACRO
    !insertmacro ${MACRO} "services_stopped_details.lst"
    !insertmacro ${MACRO} "process_stopped_details.lst"
    !insertmacro ${MACRO} "process_changedtohighpriority_details.lst"
    !insertmacro ${MACRO} "powerplan_changed_details.lst"
!macroend
!define PROGRAM_STATE "Tmp.ini"
; The history the program keeps beside itself, and its older file.
!define HISTORY "Tarvelo.log"
!define OLDER_HISTORY "Tarvelo.old.log"

!include "${FILES}"

!tempfile UNINSTALL_LAUNCHER
; Through !system: on Linux, !makensis started the script that had started makensis
; (scripts/installer.sh) instead of makensis.
!system 'makensis -V2 -INPUTCHARSET UTF8 "-DOUTFILE=${UNINSTALL_LAUNCHER}" "-DWORKER=${UNINSTALLER_WORKER}" "-DICON=${ICON}" "-DVERSION=${VERSION}" "-DFILE_VERSION=${FILE_VERSION}" "${__FILEDIR__}/uninstall_launcher.nsi"' = 0
; File keeps a file's date: the launcher takes the program's, so the same sources give the same setup.
!system 'touch -r "${STAGE}/tarvelo.exe" "${UNINSTALL_LAUNCHER}"' = 0
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An upgrade goes where the last install went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 ${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program's seven languages; the first is used where Windows speaks none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Russian"
!include "${__FILEDIR__}\messages.nsh"

Var DataFile        ; a data file's path below $INSTDIR
Var Stamp           ; "size high low" of that file's last-write time, "" when it cannot be read
Var EndedProgram    ; 1 once EndRunningProgram has ended a Tarvelo of this session
Var EndedUsers      ; "SID|SID|...": the users of other sessions whose Tarvelo EndRunningProgram ended
Var IdentityOf      ; a file's path, for ReadFileIdentity
Var Identity        ; "volume index-high index-low" of that file, "" when it cannot be opened
Var InstalledIdentity

; --- shared by installer and uninstaller --------------------------------------------------------

!macro SharedFunctions PREFIX
; Sets $Identity to the identity of the file $IdentityOf: its volume's serial number and its index
; on that volume (GetFileInformationByHandle), the same through every path that reaches the file,
; a short (8.3) name, a link or a junction included. "" when it cannot be opened.
Function ${PREFIX}ReadFileIdentity
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $Identity ""
    ; FILE_READ_ATTRIBUTES, shared for reading, writing and deleting (a running exe), OPEN_EXISTING
    System::Call 'kernel32::CreateFileW(w "$IdentityOf", i 0x80, i 7, p 0, i 3, i 0, p 0) p .r0'
    ${If} $0 P<> -1
        ; BY_HANDLE_FILE_INFORMATION: 13 DWORDs; the volume's serial is the 8th, the index the last two.
        System::Alloc 52
        Pop $1
        System::Call 'kernel32::GetFileInformationByHandle(p r0, p r1) i .r2'
        ${If} $2 <> 0
            System::Call '*$1(i, i, i, i, i, i, i, i .r2, i, i, i, i .r3, i .r4)'
            StrCpy $Identity "$2 $3 $4"
        ${EndIf}
        System::Free $1
        System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Adds the user signed in to session $R0 to $EndedUsers, by the SID their logon task is named with.
Function ${PREFIX}AddSessionUser
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    ; WTSUserName (5) and WTSDomainName (7) of the session, on this server (0)
    System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i R0, i 5, *p .r0, *i .r1) i .r2'
    ${If} $2 <> 0
        System::Call '*$0(&w${NSIS_MAX_STRLEN} .r3)'
        System::Call 'wtsapi32::WTSFreeMemory(p r0)'
        System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i R0, i 7, *p .r0, *i .r1) i .r2'
        ${If} $2 <> 0
            System::Call '*$0(&w${NSIS_MAX_STRLEN} .r1)'
            System::Call 'wtsapi32::WTSFreeMemory(p r0)'
            ${If} $1 != ""
                StrCpy $3 "$1\$3"
            ${EndIf}
        ${EndIf}
        ; The account's SID as text, as the program names the user's task with it.
        System::Alloc 68  ; SECURITY_MAX_SID_SIZE
        Pop $0
        System::Call 'advapi32::LookupAccountNameW(p 0, w r3, p r0, *i 68, w .r1, *i ${NSIS_MAX_STRLEN}, *i .r4) i .r2'
        ${If} $2 <> 0
            System::Call 'advapi32::ConvertSidToStringSidW(p r0, *p .r1) i .r2'
            ${If} $2 <> 0
                System::Call '*$1(&w${NSIS_MAX_STRLEN} .r2)'
                System::Call 'kernel32::LocalFree(p r1)'
                StrCpy $EndedUsers "$EndedUsers$2|"
            ${EndIf}
        ${EndIf}
        System::Free $0
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Ends every process started from $INSTDIR\tarvelo.exe (its file must be replaced or deleted) and
; waits for it. Nothing to save: the program keeps its state in files as it goes. The process's file
; is compared by identity, not by its path's text: a program started through a short name or a
; linked folder is the installed one all the same.
Function ${PREFIX}EndRunningProgram
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    Push $7
    Push $R0
    StrCpy $IdentityOf "$INSTDIR\${EXE}"
    Call ${PREFIX}ReadFileIdentity
    StrCpy $InstalledIdentity $Identity
    System::Call 'kernel32::GetCurrentProcessId() i .r7'
    System::Call 'kernel32::ProcessIdToSessionId(i r7, *i .r7)'
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r0'  ; TH32CS_SNAPPROCESS
    ${If} $0 P<> -1
    ${AndIf} $InstalledIdentity != ""
        ; PROCESSENTRY32W: 568 bytes on 64-bit Windows, dwSize first, th32ProcessID at offset 8.
        System::Alloc 568
        Pop $1
        System::Call '*$1(i 568)'
        System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
        ${DoWhile} $2 <> 0
            System::Call '*$1(i, i, i .r3)'
            ; PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
            System::Call 'kernel32::OpenProcess(i 0x101001, i 0, i r3) p .r4'
            ${If} $4 P<> 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r5, *i ${NSIS_MAX_STRLEN}) i .r2'
                StrCpy $IdentityOf $5
                Call ${PREFIX}ReadFileIdentity
                ${If} $2 <> 0
                ${AndIf} $Identity == $InstalledIdentity
                    System::Call 'kernel32::TerminateProcess(p r4, i 1)'
                    System::Call 'kernel32::WaitForSingleObject(p r4, i 10000)'
                    System::Call 'kernel32::ProcessIdToSessionId(i r3, *i .r6) i .r2'
                    ${If} $2 <> 0
                        ${If} $6 = $7
                            StrCpy $EndedProgram 1
                        ${Else}
                            ; Another session's: run as SYSTEM by a deployment tool, every one is.
                            StrCpy $R0 $6
                            Call ${PREFIX}AddSessionUser
                        ${EndIf}
                    ${EndIf}
                ${EndIf}
                System::Call 'kernel32::CloseHandle(p r4)'
            ${EndIf}
            System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
        ${Loop}
        System::Free $1
    ${EndIf}
    ${If} $0 P<> -1
        System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    Pop $R0
    Pop $7
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Runs the logon task of each user of another session whose Tarvelo EndRunningProgram ended: the
; scheduler starts it in that user's session, as at their sign-in. A user without a task of their
; own gets Tarvelo back at their next sign-in.
Function ${PREFIX}StartOtherUsersPrograms
    Push $0
    Push $1
    ${Do}
        ${If} $EndedUsers == ""
            ${Break}
        ${EndIf}
        StrCpy $0 0
        ${Do}
            StrCpy $1 $EndedUsers 1 $0
            ${If} $1 == "|"
            ${OrIf} $1 == ""
                ${Break}
            ${EndIf}
            IntOp $0 $0 + 1
        ${Loop}
        StrCpy $1 $EndedUsers $0
        IntOp $0 $0 + 1
        StrCpy $EndedUsers $EndedUsers "" $0
        nsExec::Exec '"$SYSDIR\schtasks.exe" /Run /TN "${LOGON_TASK} $1"'
        Pop $0  ; a user without a task: nothing to run
    ${Loop}
    Pop $1
    Pop $0
FunctionEnd

; Starts the new or kept program again where EndRunningProgram ended one: in this session itself,
; restoring an unfinished boost at its start; in another user's session through their logon task.
Function ${PREFIX}StartEndedProgram
    Call ${PREFIX}StartOtherUsersPrograms
    ${If} $EndedProgram == 1
        StrCpy $EndedProgram 0
        Exec '"$INSTDIR\${EXE}"'
    ${EndIf}
FunctionEnd

; Sets $Stamp for $INSTDIR\$DataFile.
Function ${PREFIX}ReadDataFileStamp
    Push $0
    Push $1
    Push $2
    StrCpy $Stamp ""
    ClearErrors
    GetFileTime "$INSTDIR\$DataFile" $0 $1
    FileOpen $2 "$INSTDIR\$DataFile" r
    ${IfNot} ${Errors}
        FileSeek $2 0 END $Stamp
        FileClose $2
        StrCpy $Stamp "$Stamp $0 $1"
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; --- install ------------------------------------------------------------------------------------

!macro CreateDataFolder FOLDER
    CreateDirectory "$INSTDIR\${FOLDER}"
!macroend

!macro InstallProgramFile NAME SOURCE
    File "/oname=${NAME}" "${STAGE}/${SOURCE}"
!macroend

; A data file is written when it is missing or still exactly as recorded at the last install.
!macro InstallDataFile NAME SOURCE
    StrCpy $DataFile "${NAME}"
    Call DataFileMayBeReplaced
    ${If} $0 == 1
        File "/oname=${NAME}" "${STAGE}/${SOURCE}"
        Call ReadDataFileStamp
        WriteRegStr HKLM "${RECORD_KEY}" "$DataFile" "$Stamp"
    ${EndIf}
!macroend

; $0 = 1 when $INSTDIR\$DataFile is missing or unchanged since the install that recorded it.
Function DataFileMayBeReplaced
    StrCpy $0 1
    ${If} ${FileExists} "$INSTDIR\$DataFile"
        Call ReadDataFileStamp
        ClearErrors
        ReadRegStr $1 HKLM "${RECORD_KEY}" "$DataFile"
        ${If} ${Errors}
        ${OrIf} $Stamp == ""
        ${OrIf} $1 != $Stamp
            StrCpy $0 0  ; edited, or not ours: the user's
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Tarvelo"
    SetShellVarContext all
    Call EndRunningProgram
    SetOutPath "$INSTDIR"
    !insertmacro ForEachDataFolder CreateDataFolder
    !insertmacro ForEachProgramFile InstallProgramFile
    !insertmacro ForEachDataFile InstallDataFile
    File "/oname=${UNINSTALLER}" "${UNINSTALL_LAUNCHER}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER_WORKER}"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "https://${SITE_HOST}${SUPPORT_PAGE_PATH}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

    ${If} ${Silent}
        Call StartEndedProgram
    ${Else}
        Call StartOtherUsersPrograms  ; the last page offers to start it in this session
    ${EndIf}
SectionEnd

; --- uninstall ----------------------------------------------------------------------------------

; $0 = 1 while a state file holds a record, as the program reads them: tarvelo-cli reads the files
; with the program's own reader, without the program, and ends with exit code 3 while one does (a
; file it cannot read may hold one, and counts). Should it not run at all, any state file counts.
!macro SetIfStateFileThere NAME
    ${If} ${FileExists} "$INSTDIR\${NAME}"
        StrCpy $0 1
    ${EndIf}
!macroend
Function un.StateFilesHoldRecords
    Push $1
    StrCpy $0 0
    nsExec::Exec '"$INSTDIR\${CLI}" records'
    Pop $1
    ${If} $1 == 3
        StrCpy $0 1
    ${ElseIf} $1 != 0
        !insertmacro ForEachStateFile SetIfStateFileThere
    ${EndIf}
    Pop $1
FunctionEnd

; Quits with a message while a boost is not restored: its state files are the only record of the
; services and programs to bring back, and only the program reads them. A program ended for the
; check is started again, and restores them at its start.
Function un.RefuseWhileBoosted
    Call un.StateFilesHoldRecords
    ${If} $0 == 1
        Call un.StartEndedProgram
        MessageBox MB_OK|MB_ICONSTOP "$(StillBoosted)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; State files without a record are left by a boost that changed nothing, or by a restore cut off.
!macro RemoveStateFile NAME
    Delete "$INSTDIR\${NAME}"
    Delete "$INSTDIR\${NAME}.new"  ; a replacement a restore had not put in place yet
!macroend

; Every user's logon task. The scheduler keeps each task in a file of the task's name under
; System32\Tasks, so their names are found there; schtasks removes them.
Function un.RemoveLogonTasks
    Push $0
    Push $1
    Push $2
    FindFirst $0 $1 "$SYSDIR\Tasks\${LOGON_TASK}*"
    ${DoWhile} $1 != ""
        StrCpy $2 $1 16  ; "TarveloTrayIcon " begins a user's task
        ${If} $1 == "${LOGON_TASK}"
        ${OrIf} $2 == "${LOGON_TASK} "
            nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "$1" /F'
            Pop $2
        ${EndIf}
        FindNext $0 $1
    ${Loop}
    FindClose $0
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

!macro RemoveInstalledFile NAME SOURCE
    Delete "$INSTDIR\${NAME}"
!macroend

!macro RemoveDataFolder FOLDER
    RMDir "$INSTDIR\${FOLDER}"
!macroend

; Data files recorded by any earlier install, including names a later version no longer ships.
Function un.RemoveRecordedDataFiles
    Push $0
    Push $1
    StrCpy $0 0
    ${Do}
        EnumRegValue $1 HKLM "${RECORD_KEY}" $0
        ${If} $1 == ""
            ${Break}
        ${EndIf}
        Delete "$INSTDIR\$1"
        IntOp $0 $0 + 1
    ${Loop}
    Pop $1
    Pop $0
FunctionEnd

; Told before the confirmation page, with the program untouched. The section's check, after ending
; the program, is the one that counts, and a silent uninstall's only one.
Function un.onInit
    ${IfNot} ${Silent}
        Call un.RefuseWhileBoosted
    ${EndIf}
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    SetOutPath "$TEMP"  ; not the folder to be removed
    Call un.EndRunningProgram
    Call un.RefuseWhileBoosted  ; a boost may have started since the uninstaller opened
    Call un.RemoveLogonTasks

    !insertmacro ForEachProgramFile RemoveInstalledFile
    !insertmacro ForEachDataFile RemoveInstalledFile
    Call un.RemoveRecordedDataFiles
    !insertmacro ForEachStateFile RemoveStateFile
    !insertmacro ForEachDetailsFile RemoveStateFile
    Delete "$INSTDIR\${PROGRAM_STATE}"
    ; Both run while this uninstalls (uninstall.exe removes them after it), unless it was started otherwise.
    Delete "$INSTDIR\${UNINSTALLER_WORKER}"
    Delete "$INSTDIR\${HISTORY}"
    Delete "$INSTDIR\${OLDER_HISTORY}"
    Delete "$INSTDIR\${UNINSTALLER}"
    !insertmacro ForEachDataFolderDeepestFirst RemoveDataFolder
    RMDir "$INSTDIR"

    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${PRODUCT_KEY}"
SectionEnd

!delfile "${UNINSTALL_LAUNCHER}"
