; The Windows installer, jogo-setup.exe, built by tools/windows.sh with Debian's makensis:
;   makensis -DPASTA=<the zip's Jogo folder> -DCONSTRUCAO=<the game's build> -DSAIDA=<the .exe>
; It installs for the current user alone, into their own programs folder, so it never asks for
; administrator rights; /S installs and uninstalls silently.

!include "${CONSTRUCAO}/instalador.nsh"
!include FileFunc.nsh
!include LogicLib.nsh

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

; The game reads its pictures from the folder it starts in. Installed, that is the player's own
; folder, where the Start-menu shortcut starts it: what the player puts there outlives every
; reinstall and uninstall. The install folder holds the program alone.
!define JOGADOR "$APPDATA\${JOGO_PRODUTO}"
!define IMAGENS "${JOGADOR}\Arquivos\Imagens"
; Where earlier versions kept them, and where a player may have changed them.
!define IMAGENS_ANTIGAS "$INSTDIR\Arquivos\Imagens"

Page license
Page directory
Page instfiles
UninstallText "Jogo will be removed from your computer. Pictures of your own in %APPDATA%\Jogo \
    are kept: to remove them too, delete that folder afterwards."
UninstPage uninstConfirm
UninstPage instfiles

; The game's own pictures, into $PLUGINSDIR, to tell them from the player's.
!macro PADROES
    InitPluginsDir
    SetOutPath "$PLUGINSDIR"
    File "${PASTA}/Arquivos/Imagens/Objeto1.bmp"
    File "${PASTA}/Arquivos/Imagens/Objeto2.bmp"
!macroend

; Push A, push B, call; pops 1 when the two files hold the same bytes, else 0 (a file that cannot
; be read is never the same).
!macro IGUAIS un
Function ${un}Iguais
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    StrCpy $R6 0
    ClearErrors
    FileOpen $R2 "$R0" r
    IfErrors fim
    FileOpen $R3 "$R1" r
    IfErrors fecha_um
    FileSeek $R2 0 END $R4
    FileSeek $R3 0 END $R5
    StrCmp $R4 $R5 0 fecha_os_dois
    FileSeek $R2 0 SET
    FileSeek $R3 0 SET
    proximo:
        ClearErrors
        FileReadByte $R2 $R4
        FileReadByte $R3 $R5
        IfErrors iguais ; the end of both, since their sizes are the same
        StrCmp $R4 $R5 proximo fecha_os_dois
    iguais:
    StrCpy $R6 1
    fecha_os_dois:
    FileClose $R3
    fecha_um:
    FileClose $R2
    fim:
    StrCpy $R1 $R6
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R0
    Exch $R1
FunctionEnd
!macroend
!insertmacro IGUAIS ""
!insertmacro IGUAIS "un."

; Push a picture's name, call: a picture an older version left in the install folder goes to the
; player's folder. A picture of the player's wins over the game's own wherever it is; of two of
; the player's, the one in the player's folder is played, and the other stays where it is.
Function MudaImagem
    Exch $R0
    Push $R1
    Push $R2
    ${If} ${FileExists} "${IMAGENS_ANTIGAS}\$R0"
        Push "${IMAGENS_ANTIGAS}\$R0"
        Push "$PLUGINSDIR\$R0"
        Call Iguais
        Pop $R1
        StrCpy $R2 1 ; whether the player's folder holds the game's own, or nothing
        ${If} ${FileExists} "${IMAGENS}\$R0"
            Push "${IMAGENS}\$R0"
            Push "$PLUGINSDIR\$R0"
            Call Iguais
            Pop $R2
        ${EndIf}
        ${If} $R2 == 1
            CreateDirectory "${IMAGENS}"
            Delete "${IMAGENS}\$R0"
            ClearErrors
            Rename "${IMAGENS_ANTIGAS}\$R0" "${IMAGENS}\$R0"
            ${If} ${Errors}
            ${AndIf} $R1 != 1
                MessageBox MB_OK|MB_ICONEXCLAMATION "Your picture ${IMAGENS_ANTIGAS}\$R0 could \
                    not be moved to ${IMAGENS}, where the game now reads it. It stays where it \
                    is: move it there yourself." /SD IDOK
            ${EndIf}
        ${ElseIf} $R1 == 1
            Delete "${IMAGENS_ANTIGAS}\$R0"
        ${Else}
            DetailPrint "Kept both of your pictures: the game reads ${IMAGENS}\$R0; \
                ${IMAGENS_ANTIGAS}\$R0 stays where it is."
        ${EndIf}
    ${EndIf}
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; Push a picture's path and the name of the game's own, call: the picture goes if it is the
; game's own, and stays if the player changed it.
Function un.ApagaSeDoJogo
    Exch $R1
    Exch
    Exch $R0
    Push $R2
    ${If} ${FileExists} "$R0"
        Push "$R0"
        Push "$PLUGINSDIR\$R1"
        Call un.Iguais
        Pop $R2
        ${If} $R2 == 1
            Delete "$R0"
        ${Else}
            DetailPrint "Kept your picture $R0"
        ${EndIf}
    ${EndIf}
    Pop $R2
    Pop $R0
    Pop $R1
FunctionEnd
!macro APAGA_SE_DO_JOGO PASTA_DA_IMAGEM NOME
    Push "${PASTA_DA_IMAGEM}\${NOME}"
    Push "${NOME}"
    Call un.ApagaSeDoJogo
!macroend

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PASTA}/jogo.exe"
    File "${PASTA}/LICENSE.txt"
    File "${PASTA}/HOW-TO-PLAY.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    !insertmacro PADROES
    Push Objeto1.bmp
    Call MudaImagem
    Push Objeto2.bmp
    Call MudaImagem
    RMDir "${IMAGENS_ANTIGAS}"
    RMDir "$INSTDIR\Arquivos"
    ; The game's own pictures only where the player has none.
    SetOutPath "${IMAGENS}"
    SetOverwrite off
    File "${PASTA}/Arquivos/Imagens/Objeto1.bmp"
    File "${PASTA}/Arquivos/Imagens/Objeto2.bmp"
    SetOverwrite on

    ; The shortcut's working folder is the output path when it is made.
    SetOutPath "${JOGADOR}"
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

; Only what the installer put there: a folder goes too when nothing else is left in it, so a
; folder the player chose that held other things keeps them, and so does a picture the player
; changed.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${JOGO_PRODUTO}.lnk"
    Delete "$INSTDIR\jogo.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\HOW-TO-PLAY.txt"
    Delete "$INSTDIR\uninstall.exe"

    !insertmacro PADROES
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS}" Objeto1.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS}" Objeto2.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS_ANTIGAS}" Objeto1.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS_ANTIGAS}" Objeto2.bmp
    ; Out of the folders it removes.
    SetOutPath "$TEMP"
    RMDir "${IMAGENS}"
    RMDir "${JOGADOR}\Arquivos"
    RMDir "${JOGADOR}"
    RMDir "${IMAGENS_ANTIGAS}"
    RMDir "$INSTDIR\Arquivos"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${CHAVE}"
SectionEnd
