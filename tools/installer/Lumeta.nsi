; The Windows installer: one program for 64-bit and 32-bit Windows that puts
; the plug-ins into the folders hosts scan by default, each format and
; width a component of its own, and registers an uninstaller in the
; system's list of installed programs. tools/build-installer.sh compiles it
; with Debian's makensis:
;
;   makensis -DVERSION=1.1.0 -DSTAGE=<folder> -DOUTFILE=<path of setup.exe>
;            -DOUTNAME=<setup.exe> -DCOPYRIGHT=<text> [-DHAVE_VST3] Lumeta.nsi
;
; STAGE holds what the release archives ship: x64/Lumeta.dll, x86/Lumeta.dll,
; with HAVE_VST3 the bundle Lumeta.vst3 with Contents/x86_64-win and
; Contents/x86-win, and docs/ with what goes beside the uninstaller (the
; guide, its picture, the licence, the notices and the changelog, with
; Windows line endings). The bundle and docs/ are taken whole, so that a
; file added to them needs no edit here.
;
; /S installs every component that fits the system without a question;
; Uninstall.exe /S removes everything again. An installation over an older
; one first removes everything the older one installed, so no stale file
; of another version stays behind.

!ifndef VERSION | STAGE | OUTFILE | OUTNAME | COPYRIGHT
  !error "give -DVERSION=x.y.z -DSTAGE=<folder> -DOUTFILE=<file> -DOUTNAME=<its name> -DCOPYRIGHT=<text>"
!endif

Unicode true
; The compressor's stored time is the files' own (SOURCE_DATE_EPOCH in the
; stage), so the same stage gives the same installer.
SetCompressor /SOLID lzma
SetDateSave on
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Lumeta"
!define COMPANY "Merovance"
; The key of the system's list of installed programs (in the 64-bit view
; of the registry on 64-bit Windows).
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Where the guide, the notices and the uninstaller go; the plug-ins go to
; the hosts' standard folders, whatever this is.
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION} by ${COMPANY}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${OUTNAME}"

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_LICENSE "${STAGE}\docs\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\USER-GUIDE.md"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the user guide"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Everything any version installs, removed before an installation and by
; the uninstaller. Only files and folders of our own are named; the
; hosts' folders are removed only when nothing else is left in them.
!macro RemoveEverything
  RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
  RMDir /r "$COMMONFILES32\VST3\${PRODUCT}.vst3"
  Delete "$COMMONFILES64\VST2\${PRODUCT}.dll"
  Delete "$COMMONFILES32\VST2\${PRODUCT}.dll"
  RMDir "$COMMONFILES64\VST3"
  RMDir "$COMMONFILES32\VST3"
  RMDir "$COMMONFILES64\VST2"
  RMDir "$COMMONFILES32\VST2"
  ; The folder of the guide and the uninstaller is ours whole, but only a
  ; folder of our name is taken away with all it holds.
  StrCpy $R9 "$INSTDIR" "" -7 ; the length of "\Lumeta"
  ${If} $R9 == "\${PRODUCT}"
    RMDir /r "$INSTDIR"
  ${Else}
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
!macroend

; The 64-bit view of the registry and of the file system where there is
; one; 32-bit Windows has only the other.
!macro UseNativeViews
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Section "-Common"
  SectionIn RO
  !insertmacro UseNativeViews
  ; An older installation goes first: its own uninstaller knows what it
  ; put where (run in place, so that it is done when it returns), and the
  ; list above catches what it may have left.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $1 != ""
  ${AndIf} ${FileExists} "$1\Uninstall.exe"
    DetailPrint "Removing the installed version first"
    ExecWait '"$1\Uninstall.exe" /S _?=$1'
    StrCpy $2 $INSTDIR
    StrCpy $INSTDIR $1
    !insertmacro RemoveEverything
    StrCpy $INSTDIR $2
  ${EndIf}
  !insertmacro RemoveEverything

  SetOutPath "$INSTDIR"
  File /r "${STAGE}\docs\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!ifdef HAVE_VST3
; 32-bit hosts on 64-bit Windows scan the 32-bit Common Files, so each
; width gets a bundle of its own with its binary alone.
Section "VST3 plug-in, 64-bit" SecVst3x64
  SetOutPath "$COMMONFILES64\VST3"
  File /r /x x86-win "${STAGE}\${PRODUCT}.vst3"
SectionEnd

Section "VST3 plug-in, 32-bit" SecVst3x86
  SetOutPath "$COMMONFILES32\VST3"
  File /r /x x86_64-win "${STAGE}\${PRODUCT}.vst3"
SectionEnd
!endif

Section "VST 2.4 plug-in, 64-bit" SecVst2x64
  SetOutPath "$COMMONFILES64\VST2"
  File "${STAGE}\x64\${PRODUCT}.dll"
SectionEnd

Section "VST 2.4 plug-in, 32-bit" SecVst2x86
  SetOutPath "$COMMONFILES32\VST2"
  File "${STAGE}\x86\${PRODUCT}.dll"
SectionEnd

; The size shown in the list of installed programs, of what was chosen.
Section "-Size"
  !insertmacro UseNativeViews
  SectionGetSize 0 $0
  StrCpy $1 $0
  !ifdef HAVE_VST3
    ${If} ${SectionIsSelected} ${SecVst3x64}
      SectionGetSize ${SecVst3x64} $0
      IntOp $1 $1 + $0
    ${EndIf}
    ${If} ${SectionIsSelected} ${SecVst3x86}
      SectionGetSize ${SecVst3x86} $0
      IntOp $1 $1 + $0
    ${EndIf}
  !endif
  ${If} ${SectionIsSelected} ${SecVst2x64}
    SectionGetSize ${SecVst2x64} $0
    IntOp $1 $1 + $0
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst2x86}
    SectionGetSize ${SecVst2x86} $0
    IntOp $1 $1 + $0
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !ifdef HAVE_VST3
    !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3x64} "For 64-bit hosts that load VST3, into Common Files\VST3. The recommended format."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3x86} "For 32-bit hosts that load VST3, into the 32-bit Common Files\VST3."
  !endif
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst2x64} "For 64-bit hosts that load VST 2.4 plug-ins, into Common Files\VST2."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst2x86} "For 32-bit hosts that load VST 2.4 plug-ins, into the 32-bit Common Files\VST2."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; On 32-bit Windows there is no 64-bit host to install for, and the
  ; 64-bit folders are the 32-bit ones.
  ${IfNot} ${RunningX64}
    !ifdef HAVE_VST3
      !insertmacro UnselectSection ${SecVst3x64}
      SectionSetText ${SecVst3x64} ""
    !endif
    !insertmacro UnselectSection ${SecVst2x64}
    SectionSetText ${SecVst2x64} ""
    StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !insertmacro UseNativeViews
  !insertmacro RemoveEverything
SectionEnd
