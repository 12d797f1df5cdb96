# Fails when PROGRAM carries libgcc's processor probe (__cpu_indicator_init, which
# __builtin_cpu_supports brings): linked statically it runs at every start of the program and asks
# CPUID a dozen times, some microseconds each in a virtual machine. The system asks glibc's table
# instead (CPU_FEATURE_ACTIVE, <sys/platform/x86.h>), which the loader filled once.
execute_process(COMMAND nm ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm cannot read ${PROGRAM}")
endif()
if(symbols MATCHES "__cpu_indicator_init")
  message(FATAL_ERROR "${PROGRAM} carries libgcc's processor probe (__builtin_cpu_supports)")
endif()
message(STATUS "${PROGRAM}: no processor probe at start")
