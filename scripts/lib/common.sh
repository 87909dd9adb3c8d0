# Shared by every script: where things are, and what this machine can run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zelo

say() { printf '%s\n' "$*" >&2; }

fail() {
    say "$(basename "$0"): $*"
    exit 1
}

# step DESCRIPTION COMMAND...: quiet unless the command fails; then its last words say why.
step() {
    local description=$1 log status
    shift
    say "$description..."
    log=$(mktemp)
    set +e
    (set -e; "$@") >"$log" 2>&1 </dev/null
    status=$?
    set -e
    if ((status != 0)); then tail -n 40 "$log" >&2; fi
    rm -f "$log"
    ((status == 0)) || fail "this step failed with status $status: $description"
}

# Some kernels run no 32-bit code. ZELO_NO_32BIT=1 tries that path on one that does.
runs_32_bit() { [[ -z ${ZELO_NO_32BIT:-} ]] && /usr/lib/wine/wine --version >/dev/null 2>&1; }

# Prints the optimised preset whose programs run here.
runnable_release() {
    if runs_32_bit; then
        echo release
    else
        say "This machine runs no 32-bit code: using the 64-bit build."
        echo release64
    fi
}
