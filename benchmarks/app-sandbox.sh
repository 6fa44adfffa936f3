# Sourced by the app's benchmarks, after standalone-lib.sh: the app meets a new user's HOME
# and TMPDIR in a scratch folder and a dummy JACK server as its sound card, and its page's
# inspector gets a free port ($port). All of it goes when the benchmark ends.
scratch=$(mktemp -d)
cleanUp() { stopDummyJack; rm -rf "$scratch"; }
trap cleanUp EXIT

export HOME=$scratch/home TMPDIR=$scratch/tmp
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/Downloads" "$TMPDIR"
startDummyJack "$scratch/jackd.log" || { cat "$scratch/jackd.log"; echo "the dummy JACK server did not start"; exit 1; }

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
