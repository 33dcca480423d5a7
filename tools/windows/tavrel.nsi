; The installer of Tavrel for 64-bit Windows, made by tools/windows.sh:
;   makensis -DVERSION=a.b.c.d -DSOURCE=<program folder> -DOUTFILE=<setup.exe> -DICON=<.ico>
; It puts the program folder into Program Files\Tavrel, adds "Tavrel" to the Start menu for all
; users and registers the uninstaller under Apps. /S installs and uninstalls silently, /D=<folder>
; (last on the command line) installs elsewhere. The working data in %APPDATA%\Korvelin\Tavrel
; belongs to the user and stays when the program is removed.
;
; The program's update wizard starts it as "setup.exe /S /UPDATE /D=<program folder>" and ends:
; the installer waits until that tavrel.exe has ended, replaces the whole program folder and
; starts the new version as the user. A copy that was never installed (no uninstaller beside it,
; the portable zip) gets its files replaced and nothing more.

; A 64-bit installer: the program is 64-bit only, and it runs where no 32-bit layer is
; installed (Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Tavrel"
!define PUBLISHER "Korvelin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrel"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PUBLISHER}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1043 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1043 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1043 "FileDescription" "Installatie van ${PRODUCT}"
VIAddVersionKey /LANG=1043 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrel.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

Var Update   ; 1 when the update wizard started the installer (/UPDATE)
Var Portable ; 1 when that update is for a copy that was never installed

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} vraagt een 64-bits versie van Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  StrCpy $Update 0
  StrCpy $Portable 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/UPDATE" $1
  ${IfNot} ${Errors}
    StrCpy $Update 1
  ${EndIf}
FunctionEnd

; A running program's file cannot be opened for writing: waits until it can, at most a minute
; (after that the copying below names the file that is still in use).
Function WaitForProgramEnd
  StrCpy $2 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\tavrel.exe"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $3 "$INSTDIR\tavrel.exe" a
    ${IfNot} ${Errors}
      FileClose $3
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 > 120
      ${Break}
    ${EndIf}
    Sleep 500
  ${Loop}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "${PRODUCT}"
  SetShellVarContext all
  ${If} $Update == 1
    ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      StrCpy $Portable 1
    ${EndIf}
    Call WaitForProgramEnd
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; An earlier version's files go first, so no DLL of it is left behind.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.dll"
  File /r "${SOURCE}\*.*"
  ${If} $Portable == 0
    Call Register
  ${EndIf}
  ; Started through Explorer, the new version runs as the user, not with the installer's
  ; administrator rights.
  ${If} $Update == 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tavrel.exe"'
  ${EndIf}
SectionEnd

Function Register
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tavrel.exe" "" "$INSTDIR\tavrel.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only what the installer and the program's own updates put here.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\tavrel.exe"
  Delete "$INSTDIR\tavrel.exe.bak"
  Delete "$INSTDIR\tavrel.exe.new"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
