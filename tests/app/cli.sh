#!/bin/sh
# Checks of the parklane executable as a user runs it, one per case:
#   cli.sh PARKLANE RESOURCES FIXTURES WORKDIR CASE
# Exits non-zero (with what went wrong on stderr) when the case fails.
set -u
game=$1 resources=$2 fixtures=$3 work=$4 case=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL ($case): $*" >&2; exit 1; }
run() { "$game" "$@" >"$work/out" 2>"$work/err"; echo $? >"$work/code"; }
code() { cat "$work/code"; }

# A resources folder whose level list is $1 (a file).
resources_with() {
  mkdir -p "$work/res" && cp -R "$resources"/. "$work/res"/ && cp "$1" "$work/res/LevelData_Ordered.json"
}

case $case in
difficulty-csv)
  # The level check writes its difficulty table; --csv alone is a usage error.
  python3 - "$resources/LevelData_Ordered.json" "$work/four.json" <<'PY'
import json, sys
levels = json.load(open(sys.argv[1]))["levelData"][:4]
json.dump({"levelData": levels}, open(sys.argv[2], "w"))
PY
  resources_with "$work/four.json"
  PARKLANE_RESOURCES_DIR="$work/res" run --check-levels --seeds 1 --csv "$work/d.csv" --data-dir "$work/data"
  [ "$(code)" = 0 ] || fail "exit $(code): $(cat "$work/err")"
  [ "$(head -1 "$work/d.csv")" = "level,scene,colours,vehicles,garages,moveCount,fewest,slack,completion,botMedianMoves,proven,bound" ] ||
    fail "header: $(head -1 "$work/d.csv")"
  [ "$(wc -l <"$work/d.csv")" = 4 ] || fail "rows: $(cat "$work/d.csv")"
  run --csv "$work/x.csv"
  [ "$(code)" = 2 ] || fail "--csv alone: exit $(code)"
  ;;
results-on-stdout)
  # The log goes to stderr; stdout carries only what was asked for.
  run --headless --fast --frames 10 --log-level info --data-dir "$work/data"
  [ "$(code)" = 0 ] || fail "exit $(code)"
  [ -s "$work/out" ] && fail "stdout is not empty: $(head -3 "$work/out")"
  grep -q "starting" "$work/err" || fail "no log on stderr"
  run --help
  [ "$(head -1 "$work/out")" = "Usage: parklane [options]" ] || fail "--help: $(head -1 "$work/out")"
  ;;
no-display)
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --frames 10 --data-dir "$work/data" \
    >"$work/out" 2>"$work/err"
  c=$?
  [ $c -ne 0 ] || fail "exit 0 without a display"
  grep -q -- "--headless" "$work/err" || fail "no hint at --headless: $(cat "$work/err")"
  # SDL's offscreen driver is no display either.
  SDL_VIDEODRIVER=offscreen "$game" --frames 10 --data-dir "$work/data" >/dev/null 2>"$work/err" &&
    fail "exit 0 with the offscreen driver"
  ;;
nothing-to-play)
  echo '{"levelData": []}' >"$work/empty.json"
  resources_with "$work/empty.json"
  for mode in "--frames 10" "--autoplay 1" "--check-levels"; do
    # shellcheck disable=SC2086
    PARKLANE_RESOURCES_DIR="$work/res" run --headless --fast $mode --data-dir "$work/data"
    [ "$(code)" != 0 ] || fail "$mode: exit 0 with an empty level list"
    grep -qi "nothing to" "$work/err" || fail "$mode: no message: $(tail -2 "$work/err")"
  done
  echo 'not json' >"$work/res/LevelData_Ordered.json"
  PARKLANE_RESOURCES_DIR="$work/res" run --headless --fast --frames 10 --data-dir "$work/data"
  [ "$(code)" != 0 ] || fail "exit 0 with a broken level list"
  for mode in "--frames 10" "--autoplay 1" "--check-levels"; do
    # shellcheck disable=SC2086
    PARKLANE_RESOURCES_DIR="$work/missing" run --headless --fast $mode --data-dir "$work/data"
    [ "$(code)" != 0 ] || fail "$mode: exit 0 without resources"
  done
  # The level list is there, the board scenes are not.
  cp "$resources/LevelData_Ordered.json" "$work/res/LevelData_Ordered.json" && rm -rf "$work/res/Scenes"
  for mode in "--frames 100" "--autoplay 1" "--check-levels --seeds 1"; do
    # shellcheck disable=SC2086
    PARKLANE_RESOURCES_DIR="$work/res" run --headless --fast $mode --data-dir "$work/data"
    [ "$(code)" != 0 ] || fail "$mode: exit 0 without board scenes"
  done
  ;;
copied-build)
  # A copy of the executable reads the resources beside it, not the build
  # tree's: beside it is an empty level list, so there is nothing to play.
  mkdir -p "$work/copy/resources" && cp "$game" "$work/copy/parklane" &&
    echo '{"levelData": []}' >"$work/copy/resources/LevelData_Ordered.json"
  env -u PARKLANE_RESOURCES_DIR "$work/copy/parklane" --headless --fast --frames 10 \
    --data-dir "$work/data" >/dev/null 2>"$work/err" && fail "the copy read the build tree's levels"
  grep -q "$work/copy/resources" "$work/err" || fail "not the copy's folder: $(tail -2 "$work/err")"
  # With the copy's own resources it plays.
  rm -rf "$work/copy/resources" && cp -R "$resources" "$work/copy/resources"
  env -u PARKLANE_RESOURCES_DIR "$work/copy/parklane" --headless --fast --frames 10 \
    --data-dir "$work/data" 2>"$work/err" || fail "the copy with resources: $(tail -2 "$work/err")"
  ;;
screenshot-full-disk)
  [ -w /dev/full ] || { echo "no /dev/full; skipped"; exit 0; }
  run --headless --fast --frames 5 --data-dir "$work/data" --screenshot /dev/full
  [ "$(code)" != 0 ] || fail "exit 0 though the screenshot could not be written"
  run --headless --fast --autoplay 1 --data-dir "$work/data" --report /dev/full
  [ "$(code)" != 0 ] || fail "exit 0 though the report could not be written"
  ;;
outputs-checked-first)
  # A destination that cannot be made fails before anything is played.
  : >"$work/file"
  for flag in --report --screenshot; do
    run --headless --fast --autoplay 50 --data-dir "$work/data" $flag "$work/file/sub/out"
    [ "$(code)" != 0 ] || fail "$flag: exit 0"
    grep -q "starting" "$work/err" && fail "$flag: the run started before the check"
    grep -q -- "$flag" "$work/err" || fail "$flag: no message: $(cat "$work/err")"
  done
  # A missing folder is made for the report.
  run --headless --fast --autoplay 1 --data-dir "$work/data" --report "$work/new/r.json"
  [ "$(code)" = 0 ] && [ -s "$work/new/r.json" ] || fail "report in a new folder: $(tail -2 "$work/err")"
  ;;
interrupted-autoplay)
  # Ctrl-C while the bot plays: the report is written and says so.
  "$game" --headless --autoplay 1000 --data-dir "$work/data" --report "$work/r.json" \
    >/dev/null 2>"$work/err" &
  pid=$!
  sleep 2
  kill -INT $pid
  wait $pid
  c=$?
  [ $c = 130 ] || fail "exit $c after SIGINT, not 130"
  grep -q '"interrupted": true' "$work/r.json" || fail "the report is not marked interrupted"
  ;;
stop-during-start)
  # SIGTERM while a level with a thousand garage vehicles fills itself.
  resources_with "$fixtures/huge-garage-levels.json"
  PARKLANE_RESOURCES_DIR="$work/res" "$game" --headless --fast --frames 100 \
    --data-dir "$work/data" >/dev/null 2>"$work/err" &
  pid=$!
  # The filling starts right after the game-play service is up: stop it then.
  for _ in $(seq 200); do
    grep -q "Registered Service: IGamePlayService" "$work/err" 2>/dev/null && break
    sleep 0.05
  done
  kill -TERM $pid
  wait $pid
  c=$?
  [ $c = 143 ] || fail "exit $c after SIGTERM, not 143"
  # Ten thousand filling attempts end in this line; a stopped filling never gets there.
  grep -q "found no colour assignment" "$work/err" && fail "the filling ran to its end"
  ;;
language)
  # The country is stored as the login stores it, and the game starts in its
  # language, this run and the next (the launch picks it once it is under
  # way, so the runs last a few hundred frames).
  run --headless --fast --frames 600 --data-dir "$work/data" --language br
  [ "$(code)" = 0 ] || fail "--language br: exit $(code): $(tail -2 "$work/err")"
  grep -q "i18n InitLanguage countryCode:BR" "$work/err" || fail "not stored upper case"
  grep -q "Game language BR in effect" "$work/err" || fail "BR not in effect: $(grep -i language "$work/err")"
  run --headless --fast --frames 600 --data-dir "$work/data"
  grep -q "Game language BR in effect" "$work/err" || fail "the next run forgot BR"
  run --headless --fast --frames 600 --data-dir "$work/data" --language=TH
  grep -q "Game language TH in effect" "$work/err" || fail "TH not in effect"
  # No stored country: the default language.
  run --headless --fast --frames 600 --data-dir "$work/fresh"
  grep -q "Game language US in effect" "$work/err" || fail "a fresh install is not in US"
  # A country without a language is a usage error, and nothing runs.
  run --headless --fast --frames 10 --data-dir "$work/data" --language DE
  [ "$(code)" = 2 ] || fail "--language DE: exit $(code), not 2"
  grep -q -- "--language needs a country code" "$work/err" || fail "no message: $(head -1 "$work/err")"
  grep -q "starting" "$work/err" && fail "--language DE started the game"
  ;;
ad-scenario)
  # --ad-scenario runs the simulated SDKs by a sample; a bad file is said and the defaults run.
  scenarios=$(dirname "$0")/../../assets/ad_scenarios
  run --headless --fast --frames 10 --data-dir "$work/data" --ad-scenario "$scenarios/no-fill.json"
  [ "$(code)" = 0 ] || fail "exit $(code) with a good scenario"
  grep -q "Simulated SDKs installed (scenario 'no-fill'" "$work/err" || fail "no-fill not used: $(grep -i scenario "$work/err")"
  echo '{"mediation": {"rewarded": {"fillRate": "all"}}}' >"$work/bad.json"
  run --headless --fast --frames 10 --data-dir "$work/data" --ad-scenario "$work/bad.json"
  [ "$(code)" = 0 ] || fail "exit $(code) with a bad scenario"
  grep -q "bad.json: 'mediation.rewarded.fillRate' must be" "$work/err" || fail "no line about the bad file"
  grep -q "scenario 'default'" "$work/err" || fail "the defaults were not used"
  # Without the flag, the data dir's ad_scenario.json is read.
  cp "$scenarios/organic.json" "$work/data/ad_scenario.json"
  run --headless --fast --frames 10 --data-dir "$work/data"
  grep -q "scenario 'organic'" "$work/err" || fail "the data dir's scenario was not used"
  run --headless --ad-scenario=
  [ "$(code)" = 2 ] || fail "exit $(code) for an empty --ad-scenario"
  ;;
sdk-ad-path)
  # The bot takes the win page's watch-ad button (seed 1 does on the first
  # level); the scripted view runs through the ad controller, the adapters
  # and the trackers into the journal, and the page pays three times.
  run --headless --fast --autoplay 3 --seed 1 --data-dir "$work/data" --report "$work/report.json" \
    --ad-scenario "$fixtures/rewarded-view.json"
  [ "$(code)" = 0 ] || fail "exit $(code): $(tail -3 "$work/err")"
  grep -q '"button":"WinWatchAd","outcome":"watched"' "$work/report.json" || fail "no watched win page ad in the report"
  grep -q '"holds":true' "$work/report.json" || fail "the balance does not match the grants"
  events="$work/data/analytics/events.jsonl"
  [ -s "$events" ] || fail "no analytics journal at $events"
  line() { grep "\"name\":\"$1\"" "$events" | grep -q "$2" || fail "no $1 line with $2"; }
  line MaxTrack '"step":"sdk_init"'
  line MaxTrack '"step":"ad_call"'
  line MaxTrack '"step":"ad_ready"'
  line MaxTrack '"step":"ad_complete"'
  line MaxTrack '"step":"ad_closed"'
  line KwaiTrack '"step":"sdk_init"'
  line KwaiTrack '"step":"ad_ready"'
  line ad_revenue '"adFormat":"REWARDED_VIDEO"'
  line ad_revenue '"adSource":"WinScreen"'
  grep '"kind":"user_set"' "$events" | grep -q '"rewardvideo_amount":1' || fail "no counters in the user properties"
  ;;
sdk-debug)
  # Nothing fills: the win page's ad is not watched and the bot takes Next,
  # unless --debug says every rewarded request succeeds.
  run --headless --fast --autoplay 1 --seed 1 --data-dir "$work/plain" --report "$work/plain.json" \
    --ad-scenario "$fixtures/../../../assets/ad_scenarios/no-fill.json"
  [ "$(code)" = 0 ] || fail "exit $(code) without --debug"
  grep -q '"button":"WinWatchAd","outcome":"not watched"' "$work/plain.json" || fail "an ad was watched with no fill"
  grep -q '"button":"Next","outcome":"pressed"' "$work/plain.json" || fail "no Next after the ad that did not fill"
  run --headless --fast --autoplay 1 --seed 1 --log-level error --debug --data-dir "$work/debug" \
    --report "$work/debug.json" --ad-scenario "$fixtures/../../../assets/ad_scenarios/no-fill.json"
  [ "$(code)" = 0 ] || fail "exit $(code) with --debug"
  grep -q '"button":"WinWatchAd","outcome":"watched"' "$work/debug.json" || fail "--debug did not make the ad succeed"
  grep -q "init max" "$work/err" || fail "--debug did not turn the full log on"
  run --headless --debug=yes
  [ "$(code)" = 2 ] || fail "exit $(code) for --debug=yes"
  ;;
backend-address)
  # --backend takes an http(s) address; a bad one is a usage error.
  run --headless --fast --frames 10 --data-dir "$work/data" --backend 127.0.0.1:8787
  [ "$(code)" = 2 ] || fail "a bare host:port: exit $(code)"
  grep -q -- "--backend needs an http:// or https:// address" "$work/err" || fail "no message: $(head -1 "$work/err")"
  # With nobody answering there, the game still plays and stops cleanly.
  run --headless --frames 60 --data-dir "$work/data" --backend http://127.0.0.1:9
  [ "$(code)" = 0 ] || fail "no backend: exit $(code)"
  grep -q "MetMgr: backend http://127.0.0.1:9" "$work/err" || fail "the address was not used"
  ;;
film-strip)
  # --screenshot-every: a picture every half second of game time, named by
  # their order and time; bad seconds or a missing folder are usage errors.
  run --headless --fast --autoplay 1 --seed 5 --data-dir "$work/data" --screenshot-every 0.5 "$work/strip"
  [ "$(code)" = 0 ] || fail "exit $(code): $(tail -2 "$work/err")"
  count=$(ls "$work/strip" | grep -c '^strip-[0-9]*-[0-9.]*s\.png$')
  [ "$count" -ge 10 ] || fail "only $count pictures in the strip"
  [ -s "$work/strip/strip-00000-0000.02s.png" ] || fail "no first picture: $(ls "$work/strip" | head -2)"
  grep -q "Film strip: $count pictures" "$work/err" || fail "the log does not count the pictures"
  run --headless --screenshot-every 0 "$work/strip"
  [ "$(code)" = 2 ] || fail "exit $(code) for 0 seconds"
  run --headless --screenshot-every 1
  [ "$(code)" = 2 ] || fail "exit $(code) without a folder"
  grep -q -- "--screenshot-every needs a folder" "$work/err" || fail "no message: $(head -1 "$work/err")"
  ;;
journal)
  # --journal appends what was stored as JSON lines, after the value is
  # stored; a journal that cannot be opened stops the run before it starts.
  run --headless --fast --autoplay 2 --seed 3 --log-level error --data-dir "$work/data" --journal "$work/j/journal.jsonl"
  [ "$(code)" = 0 ] || fail "exit $(code): $(cat "$work/err")"
  head -1 "$work/j/journal.jsonl" | grep -q '^{"event":"start","level":1,"balance":0}$' || fail "start: $(head -1 "$work/j/journal.jsonl")"
  [ "$(grep -c '"event":"level"' "$work/j/journal.jsonl")" = 2 ] || fail "levels: $(cat "$work/j/journal.jsonl")"
  grep '"event":"level"' "$work/j/journal.jsonl" | tail -1 | grep -q '"completed":2,"level":3,' || fail "last level: $(cat "$work/j/journal.jsonl")"
  # Every money line is a real change, and the balances add up.
  ! grep -q '"granted":0,' "$work/j/journal.jsonl" || fail "a money line without a change"
  grep -q '"event":"money","granted":40,' "$work/j/journal.jsonl" || fail "no vehicle coins: $(cat "$work/j/journal.jsonl")"
  # A second run on the same data appends, from the stored level.
  run --headless --fast --frames 5 --log-level error --data-dir "$work/data" --journal "$work/j/journal.jsonl"
  [ "$(code)" = 0 ] || fail "second run: exit $(code)"
  tail -1 "$work/j/journal.jsonl" | grep -q '^{"event":"start","level":3,' || fail "second start: $(tail -1 "$work/j/journal.jsonl")"
  mkdir -p "$work/folder.jsonl"
  run --headless --fast --frames 5 --data-dir "$work/data" --journal "$work/folder.jsonl"
  [ "$(code)" = 1 ] || fail "a folder as the journal: exit $(code)"
  grep -q -- "--journal $work/folder.jsonl" "$work/err" || fail "no message: $(tail -1 "$work/err")"
  run --headless --journal
  [ "$(code)" = 2 ] || fail "--journal without a file: exit $(code)"
  ;;
*)
  fail "unknown case"
  ;;
esac
exit 0
