@setlocal EnableExtensions DisableDelayedExpansion & set "KX_BEFORE=%ERRORLEVEL%"
@set "KX_PROBE=%TEMP%\kestrilon-echo-%RANDOM%-%RANDOM%.txt"
@echo>"%KX_PROBE%"
@set /p "KX_ECHO_WAS="<"%KX_PROBE%"
@echo off
echo>"%KX_PROBE%"
set /p "KX_ECHO_OFF="<"%KX_PROBE%"
del "%KX_PROBE%" 2>nul
rem X: the Kestrilon menu for cmd.exe. Shows the menu of %KESTRILON_HOME%
rem (%APPDATA%\Kestrilon unless set; made with the example menu beside
rem this script on first run), and when the program ends with status 0
rem runs exactly the batch file it wrote, handed over through a private
rem file, in the folder where X was typed. The entry's commands run in this
rem console, so a CD in an entry stays in effect, and an entry that ends in
rem X comes back here without nesting: cmd hands a batch file over to the
rem one it names. With arguments (X --check, X --edit, X --version ...) X
rem runs the program with them, here, on the menu folder's menu, and returns
rem its status; nothing is handed over.
rem Put X.BAT, kestrilon.exe and MENU.DAT in one folder on PATH.
rem
rem The first lines read, before anything sets them, the status of the
rem command just before X and whether echo was on. An X typed at cmd's
rem prompt starts with echo on; an X line of a hand-off file starts with
rem echo off, as this script left it: that X restarts the menu.
set "KX_PROGRAM=%~dp0kestrilon.exe"
set "KX_STATUS=1"
if not exist "%KX_PROGRAM%" goto no_program
set "KX_HOME=%KESTRILON_HOME%"
if not defined KX_HOME set "KX_HOME=%APPDATA%\Kestrilon"
rem A relative KESTRILON_HOME (KESTRILON_HOME=. for a project's own menu)
rem is taken from the folder X was typed in.
if not "%KX_HOME:~1,1%"==":" if not "%KX_HOME:~0,1%"=="\" set "KX_HOME=%CD%\%KX_HOME%"
if not "%~1"=="" goto pass_through

if not exist "%KX_HOME%\" mkdir "%KX_HOME%"
if not exist "%KX_HOME%\" goto end
if not exist "%KX_HOME%\MENU.DAT" if exist "%~dp0MENU.DAT" copy /y "%~dp0MENU.DAT" "%KX_HOME%\MENU.DAT" >nul

rem State, not configuration: the hand-off files and both batch files
rem (drive C, where the launch writes C:AUTOEXE.BAT, and the folder the
rem program runs in, where Esc writes autoexe.bat) are in a folder of this
rem user's own, so the menu folder may be read-only.
set "KX_STATE=%LOCALAPPDATA%\Kestrilon"
if not defined LOCALAPPDATA set "KX_STATE=%TEMP%\Kestrilon"
set "KX_RUNS=%KX_STATE%\runs"
if not exist "%KX_RUNS%\" mkdir "%KX_RUNS%"
if not exist "%KX_RUNS%\" goto end
if not defined KESTRILON_DRIVE_C set "KESTRILON_DRIVE_C=%KX_STATE%"

rem KESTRILON_RUN names the run folder of the launch this console ran last:
rem the file there handed over to this script when its X line ran, and is
rem not read again, so this console removes it. Only a name inside the runs
rem folder is taken; the other consoles' runs are theirs to remove.
if not defined KESTRILON_RUN goto cleaned
set "KX_OLD=%KESTRILON_RUN:"=%"
if not defined KX_OLD goto cleaned
if not "%KX_OLD:..=%"=="%KX_OLD%" goto cleaned
if not "%KX_OLD::=%"=="%KX_OLD%" goto cleaned
if exist "%KX_RUNS%\%KX_OLD%\run.bat" rd /s /q "%KX_RUNS%\%KX_OLD%" 2>nul

rem Restarted by a launch: a failure of the command just before X shows
rem before the menu paints over it (KESTRILON_PAUSE=off never waits, always
rem always waits).
if not "%KX_ECHO_WAS%"=="%KX_ECHO_OFF%" goto cleaned
if /i "%KESTRILON_PAUSE%"=="off" goto cleaned
if /i "%KESTRILON_PAUSE%"=="always" goto pause
if "%KX_BEFORE%"=="0" goto cleaned
:pause
if not "%KX_BEFORE%"=="0" echo [exit %KX_BEFORE%]
set /p "KX_KEY=Press Enter to return to the menu . . . "
:cleaned
rem Run folders left empty: one whose file was still open when it was
rem removed. RD without /S leaves every folder that holds a file alone.
rem (The names are listed by DIR: they are digits, and wine's FOR /D takes
rem no quoted folder.)
for /f "delims=" %%D in ('dir /b /ad "%KX_RUNS%" 2^>nul') do rd "%KX_RUNS%\%%D" 2>nul

rem The run folder: MKDIR fails when the name exists, so a name is this
rem run's alone even when another console draws the same %RANDOM%s (each
rem console seeds them from the clock); it draws again then.
set "KX_TRIES=0"
:claim
set /a KX_TRIES+=1
if %KX_TRIES% gtr 100 goto no_run_folder
set "KX_NAME=%RANDOM%-%RANDOM%"
(call )
mkdir "%KX_RUNS%\%KX_NAME%" 2>nul
if errorlevel 1 goto claim
set "KX_RUN=%KX_RUNS%\%KX_NAME%"
set "KX_FILE=%KX_RUN%\run.bat"
type nul >"%KX_FILE%" 2>nul
rem (Another console's sweep may take the folder while it is still empty.)
if not exist "%KX_FILE%" goto claim

rem The program reads the menu of the menu folder and runs in the state
rem folder, where Esc's autoexe.bat goes; this console stays where it is:
rem START /D gives the folder to the program alone, so nothing here leaves
rem the folder X was typed in or returns to it by name.
start "" /b /wait /d "%KX_STATE%" "%KX_PROGRAM%" --menu "%KX_HOME%\MENU.DAT" --hand-off-file "%KX_FILE%"
set "KX_STATUS=%ERRORLEVEL%"
if not "%KX_STATUS%"=="0" goto failed

rem A file of 41 bytes holds no command: it is Esc's quit file, or a launch
rem of an entry without commands (CLS and the echo line). No X line can
rem hand over from it, so it runs as a CALL and is removed once it has run.
for %%F in ("%KX_FILE%") do set "KX_SIZE=%%~zF"
if "%KX_SIZE%"=="41" goto run_and_remove

rem The whole line is read before ENDLOCAL runs: the variables are gone,
rem the folder is the one X was typed in, and the hand-off file takes over.
endlocal & set "KESTRILON_RUN=%KX_NAME%" & "%KX_FILE%"

:run_and_remove
endlocal & set "KESTRILON_RUN=" & call "%KX_FILE%" & rd /s /q "%KX_RUN%" 2>nul & exit /b 0

:failed
rd /s /q "%KX_RUN%" 2>nul
endlocal & set "KESTRILON_RUN=" & exit /b %KX_STATUS%

rem The options of the user, after the menu folder's menu (a --menu of the
rem user's comes later and wins): X --check and X --edit mean that menu.
:pass_through
"%KX_PROGRAM%" --menu "%KX_HOME%\MENU.DAT" %*
endlocal & exit /b %ERRORLEVEL%

:no_run_folder
echo X: cannot make a run folder in %KX_RUNS% 1>&2
goto end
:no_program
echo X: %KX_PROGRAM% is missing: keep kestrilon.exe beside X.BAT 1>&2
:end
endlocal & set "KESTRILON_RUN=" & exit /b %KX_STATUS%
