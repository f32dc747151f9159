; The Windows installer, jogo-setup.exe, built by tools/windows.sh with Debian's makensis:
;   makensis -DPASTA=<the zip's Jogo folder> -DCONSTRUCAO=<the game's build>
;            -DSO_INSTALADO=<a folder holding lancador.exe> -DSAIDA=<the .exe>
; It installs for the current user alone, into their own programs folder, so it never asks for
; administrator rights; /S installs and uninstalls silently.

!include "${CONSTRUCAO}/instalador.nsh"
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh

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

; The player's pictures are in a folder of their own, which holds nothing else: what the player
; puts there outlives every reinstall and uninstall. The game's own are in the install folder,
; beside the program. The Start menu starts the launcher, which gives the game each picture: the
; player's when there is one, the game's own otherwise.
!define JOGADOR "$APPDATA\${JOGO_PRODUTO}"
!define IMAGENS "${JOGADOR}\Arquivos\Imagens"
; The game's own; also where the versions before the player's folder kept the pictures, and where
; a player may have changed them.
!define IMAGENS_DO_JOGO "$INSTDIR\Arquivos\Imagens"
!define MENU "$SMPROGRAMS\${JOGO_PRODUTO}"

Page license
Page directory
Page instfiles
Page custom Fim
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

; Push a picture's name, call: the player's folder keeps the player's pictures alone. A copy of
; the game's own there, which earlier versions put there, goes: with none there, the game's own
; is played anyway. A picture of the player's in the install folder, where older versions kept
; them, goes to the player's folder when that has none; of two of the player's, the one in the
; player's folder is played, and the other stays where it is.
Function ArrumaImagem
    Exch $R0
    Push $R1
    ${If} ${FileExists} "${IMAGENS}\$R0"
        Push "${IMAGENS}\$R0"
        Push "$PLUGINSDIR\$R0"
        Call Iguais
        Pop $R1
        ${If} $R1 == 1
            Delete "${IMAGENS}\$R0"
        ${EndIf}
    ${EndIf}
    ${If} ${FileExists} "${IMAGENS_DO_JOGO}\$R0"
        Push "${IMAGENS_DO_JOGO}\$R0"
        Push "$PLUGINSDIR\$R0"
        Call Iguais
        Pop $R1
        ${If} $R1 != 1
        ${AndIfNot} ${FileExists} "${IMAGENS}\$R0"
            ClearErrors
            Rename "${IMAGENS_DO_JOGO}\$R0" "${IMAGENS}\$R0"
            ${If} ${Errors}
                MessageBox MB_OK|MB_ICONEXCLAMATION "Your picture ${IMAGENS_DO_JOGO}\$R0 could \
                    not be moved to ${IMAGENS}, the folder for your pictures. It stays where it \
                    is, and is played until you put one there." /SD IDOK
            ${EndIf}
        ${ElseIf} $R1 != 1
            DetailPrint "Kept both of your pictures: the game plays ${IMAGENS}\$R0; \
                ${IMAGENS_DO_JOGO}\$R0 stays where it is."
        ${EndIf}
    ${EndIf}
    Pop $R1
    Pop $R0
FunctionEnd

; The last page: where the player's pictures go, and how to reach them.
Function Fim
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 100% "${JOGO_PRODUTO} is installed: start it from the Start \
        menu, in its ${JOGO_PRODUTO} folder.$\r$\n$\r$\nYour own pictures go in this folder: \
        ${IMAGENS}$\r$\n$\r$\nName them Objeto1.bmp (player one) and Objeto2.bmp (player \
        two). Where you have none, the game plays its own. In the Start menu, Your pictures \
        opens that folder, and How to play says the rest."
    Pop $0
    nsDialogs::Show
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
    File "${SO_INSTALADO}/lancador.exe"
    File "${PASTA}/LICENSE.txt"
    File "${PASTA}/HOW-TO-PLAY.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    !insertmacro PADROES
    CreateDirectory "${IMAGENS}"
    Push Objeto1.bmp
    Call ArrumaImagem
    Push Objeto2.bmp
    Call ArrumaImagem
    ; The game's own, over an older version's, but never over a picture of the player's that was
    ; kept there.
    SetOutPath "${IMAGENS_DO_JOGO}"
    SetOverwrite off
    File "${PASTA}/Arquivos/Imagens/Objeto1.bmp"
    File "${PASTA}/Arquivos/Imagens/Objeto2.bmp"
    SetOverwrite on

    ; Earlier versions made a shortcut alone, with no folder.
    Delete "$SMPROGRAMS\${JOGO_PRODUTO}.lnk"
    CreateDirectory "${MENU}"
    ; A shortcut's working folder is the output path when it is made.
    SetOutPath "$INSTDIR"
    CreateShortcut "${MENU}\${JOGO_PRODUTO}.lnk" "$INSTDIR\lancador.exe" "" "$INSTDIR\jogo.exe" \
        0 SW_SHOWNORMAL "" "A game for two players at one keyboard"
    CreateShortcut "${MENU}\How to play.lnk" "$INSTDIR\HOW-TO-PLAY.txt" "" "" 0 SW_SHOWNORMAL "" \
        "The keys, and how to play with pictures of your own"
    CreateShortcut "${MENU}\Your pictures.lnk" "${IMAGENS}" "" "" 0 SW_SHOWNORMAL "" \
        "The folder for your pictures, Objeto1.bmp and Objeto2.bmp"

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
    Delete "${MENU}\${JOGO_PRODUTO}.lnk"
    Delete "${MENU}\How to play.lnk"
    Delete "${MENU}\Your pictures.lnk"
    RMDir "${MENU}"
    Delete "$INSTDIR\jogo.exe"
    Delete "$INSTDIR\lancador.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\HOW-TO-PLAY.txt"
    Delete "$INSTDIR\uninstall.exe"

    !insertmacro PADROES
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS}" Objeto1.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS}" Objeto2.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS_DO_JOGO}" Objeto1.bmp
    !insertmacro APAGA_SE_DO_JOGO "${IMAGENS_DO_JOGO}" Objeto2.bmp
    ; Out of the folders it removes.
    SetOutPath "$TEMP"
    RMDir "${IMAGENS}"
    RMDir "${JOGADOR}\Arquivos"
    RMDir "${JOGADOR}"
    RMDir "${IMAGENS_DO_JOGO}"
    RMDir "$INSTDIR\Arquivos"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${CHAVE}"
SectionEnd
