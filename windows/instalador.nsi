; The Windows installer, jogo-setup.exe, built by tools/windows.sh with Debian's makensis:
;   makensis -DPASTA=<the zip's Jogo folder> -DCONSTRUCAO=<the game's build> -DSAIDA=<the .exe>
; It installs for the current user alone, into their own programs folder, so it never asks for
; administrator rights; /S installs and uninstalls silently.

!include "${CONSTRUCAO}/instalador.nsh"
!include FileFunc.nsh

; The game is a 64-bit program: so is its installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all
XPStyle on

; Under the game's ID, as on Linux: "Jogo" alone could be another program's.
!define CHAVE "Software\Microsoft\Windows\CurrentVersion\Uninstall\invalid.jogo.jogo"

Name "${JOGO_PRODUTO}"
OutFile "${SAIDA}"
Icon "${JOGO_ICONE}"
UninstallIcon "${JOGO_ICONE}"
InstallDir "$LOCALAPPDATA\Programs\${JOGO_PRODUTO}"
; A second install goes where the first did.
InstallDirRegKey HKCU "${CHAVE}" "InstallLocation"
LicenseData "${PASTA}/LICENSE.txt"
ShowInstDetails hide
BrandingText "${JOGO_PRODUTO} ${JOGO_VERSAO}"

VIProductVersion "${JOGO_VERSAO_PE}"
VIFileVersion "${JOGO_VERSAO_PE}"
VIAddVersionKey "ProductName" "${JOGO_PRODUTO}"
VIAddVersionKey "ProductVersion" "${JOGO_VERSAO}"
VIAddVersionKey "FileVersion" "${JOGO_VERSAO}"
VIAddVersionKey "FileDescription" "${JOGO_PRODUTO} installer"
VIAddVersionKey "CompanyName" "${JOGO_AUTOR}"
VIAddVersionKey "LegalCopyright" "${JOGO_COPYRIGHT}"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PASTA}/jogo.exe"
    File "${PASTA}/LICENSE.txt"
    File "${PASTA}/HOW-TO-PLAY.txt"
    SetOutPath "$INSTDIR\Arquivos\Imagens"
    File "${PASTA}/Arquivos/Imagens/Objeto1.bmp"
    File "${PASTA}/Arquivos/Imagens/Objeto2.bmp"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The game reads its pictures relative to the folder it starts in: the shortcut's working
    ; folder is the output path when it is made.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${JOGO_PRODUTO}.lnk" "$INSTDIR\jogo.exe" "" "$INSTDIR\jogo.exe" 0 \
        SW_SHOWNORMAL "" "A game for two players at one keyboard"

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr HKCU "${CHAVE}" "DisplayName" "${JOGO_PRODUTO}"
    WriteRegStr HKCU "${CHAVE}" "DisplayVersion" "${JOGO_VERSAO}"
    WriteRegStr HKCU "${CHAVE}" "Publisher" "${JOGO_AUTOR}"
    WriteRegStr HKCU "${CHAVE}" "DisplayIcon" "$INSTDIR\jogo.exe"
    WriteRegStr HKCU "${CHAVE}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${CHAVE}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${CHAVE}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${CHAVE}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${CHAVE}" "NoModify" 1
    WriteRegDWORD HKCU "${CHAVE}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the folder goes too when nothing else is left in it, and a
; folder the player chose that held other things keeps them.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${JOGO_PRODUTO}.lnk"
    Delete "$INSTDIR\Arquivos\Imagens\Objeto1.bmp"
    Delete "$INSTDIR\Arquivos\Imagens\Objeto2.bmp"
    RMDir "$INSTDIR\Arquivos\Imagens"
    RMDir "$INSTDIR\Arquivos"
    Delete "$INSTDIR\jogo.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\HOW-TO-PLAY.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${CHAVE}"
SectionEnd
