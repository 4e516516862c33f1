@echo off
rem X: the Kestrilon menu for cmd.exe. Shows the menu of %KESTRILON_HOME%
rem (%APPDATA%\Kestrilon unless set; made with the example menu on first
rem run), and when the program ends with status 0 runs exactly the batch
rem file it wrote, handed over through a private file, in the folder where
rem X was typed. The entry's commands run in this console, so a CD in an
rem entry stays in effect, and an entry that ends in X comes back here
rem without nesting: cmd hands a batch file over to the one it names.
rem Put X.BAT, kestrilon.exe and MENU.DAT in one folder on PATH.
setlocal EnableExtensions DisableDelayedExpansion
set "KX_PROGRAM=%~dp0kestrilon.exe"
set "KX_STATUS=1"
if not exist "%KX_PROGRAM%" goto no_program
set "KX_HOME=%KESTRILON_HOME%"
if not defined KX_HOME set "KX_HOME=%APPDATA%\Kestrilon"
if not exist "%KX_HOME%\" mkdir "%KX_HOME%"
if not exist "%KX_HOME%\" goto end
if not exist "%KX_HOME%\MENU.DAT" if exist "%~dp0MENU.DAT" copy /y "%~dp0MENU.DAT" "%KX_HOME%\MENU.DAT" >nul

rem The hand-off file: in a folder of this user's own, a new name each run.
rem Files of earlier runs are removed here: the one that ran X has handed
rem over to this script and is no longer read.
set "KX_RUNS=%LOCALAPPDATA%\Kestrilon\runs"
if not defined LOCALAPPDATA set "KX_RUNS=%TEMP%\Kestrilon\runs"
if not exist "%KX_RUNS%\" mkdir "%KX_RUNS%"
if not exist "%KX_RUNS%\" goto end
del /q "%KX_RUNS%\run-*.bat" 2>nul
set "KX_FILE=%KX_RUNS%\run-%RANDOM%%RANDOM%-%RANDOM%.bat"
type nul >"%KX_FILE%"
if not exist "%KX_FILE%" goto end

pushd "%KX_HOME%"
"%KX_PROGRAM%" --hand-off-file "%KX_FILE%"
set "KX_STATUS=%ERRORLEVEL%"
popd
if "%KX_STATUS%"=="0" goto run
del /q "%KX_FILE%" 2>nul
goto end

:run
rem The whole line is read before ENDLOCAL runs: the variables are gone,
rem the folder is the one X was typed in, and the hand-off file takes over.
endlocal & "%KX_FILE%"

:no_program
echo X: %KX_PROGRAM% is missing: keep kestrilon.exe beside X.BAT 1>&2
:end
endlocal & exit /b %KX_STATUS%
