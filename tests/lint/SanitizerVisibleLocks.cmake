# Fails when a layer below app/ guards state with Qt's locks or atomics. The checking threads
# run in those layers, and ThreadSanitizer sees only what is compiled with it: Qt's libraries
# are not, so two threads that take a contended QMutex look to it like a race. With only
# std::mutex, std::shared_mutex, std::call_once and std::atomic there, each of its reports is a
# real race. The window's own thread (app/, scene/) may use Qt's.
set(layers validation brex refs results selection viewer)
set(found "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines
            REGEX "Q(Mutex|MutexLocker|RecursiveMutex|ReadWriteLock|ReadLocker|WriteLocker|WaitCondition|Semaphore|Atomic[A-Za-z]*)[^A-Za-z]")
        if(lines)
            file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
            string(APPEND found "\n  ${relative}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Qt locks or atomics below app/, where the sanitizer cannot see them:${found}")
endif()
