# Starts (ACTION=start) or stops (ACTION=stop) the Wine session that the Windows tests share:
# a private prefix under the build folder, made once, and a wineserver kept running so that
# each test does not pay for a cold start.
#   cmake -DWINE=... -DACTION=start|stop -P wine_session.cmake  (WINEPREFIX set by the caller)
cmake_path(GET WINE PARENT_PATH wine_dir)
find_program(WINESERVER NAMES wineserver64 wineserver HINTS ${wine_dir} REQUIRED NO_CACHE)

if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})
  # A server left from an earlier start (a repeated or interrupted run) would refuse the new one.
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
  # Output to files, not pipes: the processes that stay behind would hold a pipe open.
  execute_process(COMMAND ${WINESERVER} -p
    OUTPUT_FILE /dev/null ERROR_FILE /dev/null COMMAND_ERROR_IS_FATAL ANY)
  # The first program run makes the prefix; it must be done before the tests run in parallel.
  execute_process(COMMAND ${WINE} cmd /c exit
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null TIMEOUT 300 COMMAND_ERROR_IS_FATAL ANY)
  # A program that crashes ends with its exception code, as on Windows, instead of starting
  # Wine's debugger, which would write its backtrace into the program's output.
  set(aedebug "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug")
  execute_process(COMMAND ${WINE} reg add ${aedebug} /v Debugger /t REG_SZ /d "" /f
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null TIMEOUT 120 COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WINE} reg add ${aedebug} /v Auto /t REG_SZ /d 1 /f
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null TIMEOUT 120 COMMAND_ERROR_IS_FATAL ANY)
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
