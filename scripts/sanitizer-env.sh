# The sanitizer builds' configuration and run-time options, kept in one place
# so that scripts/sanitize.sh, the CI step of scripts/test.sh and
# tests/fuzz/run.sh agree. Source it, then call:
#
#   zx_sanitizer_configure asan|tsan BUILD_DIR
#       Configures BUILD_DIR: address,undefined (leaks included) or thread.
#       SANITIZE_SKIP (default "bench") is passed as ZX_SKIP.
#   zx_sanitizer_build BUILD_DIR JOBS [TEST_DIR...]
#       Builds everything, or only the given test folders and the tools
#       their tests run.
#   zx_sanitizer_options [REPORT_DIR]
#       Exports ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS
#       with the suppression files of sanitizers/. With REPORT_DIR, every
#       report of every instrumented process (test programs and the children
#       they start) goes to REPORT_DIR/report.<pid> instead of standard error,
#       so that a report in a child whose output a test reads or ignores is
#       still seen; without it reports go to standard error.
#   zx_sanitizer_reports REPORT_DIR
#       Prints the reports found there; returns 1 when there is any.
#
# To run ctest by hand in a sanitizer build:
#   source scripts/sanitizer-env.sh && zx_sanitizer_options && ctest --test-dir build-asan

zx_sanitizer_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

zx_sanitizer_configure() {
  local kind="$1" build="$2" sanitize
  case "$kind" in
    asan) sanitize="address,undefined" ;;
    tsan) sanitize="thread" ;;
    *) echo "zx_sanitizer_configure: asan or tsan, not '$kind'" >&2; return 2 ;;
  esac
  cmake -S "$zx_sanitizer_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZX_SANITIZE="$sanitize" -DZX_SKIP="${SANITIZE_SKIP-bench}" >/dev/null
}

zx_sanitizer_build() {
  local build="$1" jobs="$2" targets=() d t
  shift 2
  if (($# == 0)); then
    targets=(all)
  else
    for d in "$@"; do targets+=("$d/all"); done
    for t in skin-render skin-view; do
      if cmake --build "$build" --target help | grep "^$t:" >/dev/null; then targets+=("$t"); fi
    done
  fi
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
}

zx_sanitizer_options() {
  local reports="${1:-}" supp="$zx_sanitizer_root/sanitizers" log=""
  if [[ -n "$reports" ]]; then
    mkdir -p "$reports"
    log="log_path=$reports/report:"
  fi
  export ASAN_OPTIONS="${log}detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="${log}suppressions=$supp/lsan.supp:print_suppressions=0"
  # Undefined behaviour stops the process, as the other sanitizers' findings do.
  export UBSAN_OPTIONS="${log}suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
  export TSAN_OPTIONS="${log}suppressions=$supp/tsan.supp:second_deadlock_stack=1"
}

zx_sanitizer_reports() {
  local reports="$1" found=0 f
  for f in "$reports"/report.*; do
    [[ -e "$f" ]] || continue
    found=1
    echo "---- sanitizer report $f"
    cat "$f"
  done
  return $found
}
