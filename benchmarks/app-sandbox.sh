# Sourced by the app's benchmarks, after standalone-lib.sh: the app meets a new user's HOME
# and TMPDIR in a scratch folder and a dummy JACK server as its sound card, and its page's
# inspector gets a free port ($port). All of it goes when the benchmark ends.
scratch=$(mktemp -d)
cleanUp() { stopDummyJack; rm -rf "$scratch"; }
trap cleanUp EXIT

newUserHome "$scratch"
startDummyJack "$scratch/jackd.log" || { cat "$scratch/jackd.log"; echo "the dummy JACK server did not start"; exit 1; }

port=$(freePort)
