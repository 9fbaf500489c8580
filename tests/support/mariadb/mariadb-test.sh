#!/usr/bin/env bash
# A throw-away MariaDB server for the catalogue tests.
#   mariadb-test.sh start DIR FIXTURE.sql   start on 127.0.0.1 with a free port, load the fixture,
#                                           write DIR/env (TEST_MYSQL_HOST, TEST_MYSQL_PORT)
#   mariadb-test.sh stop DIR                stop that server (by its own pid) and remove DIR
# Every client and the server run with --no-defaults, so no system configuration and no other
# instance is touched; root logs in only through the socket inside DIR.
set -euo pipefail
export PATH="$PATH:/usr/sbin:/usr/local/sbin"
cmd=$1 dir=$2

ping_server() { mariadb-admin --no-defaults --socket="$dir/sock" -uroot ping >/dev/null 2>&1; }

case "$cmd" in
start)
  fixture=$3
  rm -rf "$dir"; mkdir -p "$dir"
  for b in mariadb-install-db mariadbd mariadb-admin mariadb; do
    command -v "$b" >/dev/null || { echo "missing $b: install mariadb-server (scripts/install-deps)" >&2; exit 1; }
  done
  runas=$(id -un)
  mariadb-install-db --no-defaults --datadir="$dir/data" --user="$runas" \
      --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
    || { echo "mariadb-install-db failed" >&2; tail -20 "$dir/install.log" >&2; exit 1; }
  for try in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 40000 ))
    if ss -ltn "( sport = :$port )" 2>/dev/null | grep -q LISTEN; then continue; fi
    mariadbd --no-defaults --datadir="$dir/data" --user="$runas" --bind-address=127.0.0.1 --port=$port \
      --socket="$dir/sock" --pid-file="$dir/pid" --log-error="$dir/err.log" --skip-name-resolve \
      --skip-log-bin --innodb-buffer-pool-size=16M --character-set-server=utf8mb4 \
      --collation-server=utf8mb4_unicode_ci </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/server.pid"
    for i in $(seq 1 150); do   # at most 30 s
      ping_server && break
      kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || break
      sleep 0.2
    done
    if ping_server; then
      mariadb --no-defaults --socket="$dir/sock" -uroot <"$fixture"
      printf 'TEST_MYSQL_HOST=127.0.0.1\nTEST_MYSQL_PORT=%s\nTEST_MYSQL_SOCKET=%s\n' "$port" "$dir/sock" >"$dir/env"
      exit 0
    fi
  done
  echo "mariadbd did not start" >&2; tail -20 "$dir/err.log" >&2 || true; exit 1 ;;
stop)
  [ -f "$dir/server.pid" ] || { rm -rf "$dir"; exit 0; }
  pid=$(cat "$dir/server.pid")
  mariadb-admin --no-defaults --socket="$dir/sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
  for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" || true; fi
  rm -rf "$dir" ;;
*) echo "usage: $0 start DIR FIXTURE.sql | stop DIR" >&2; exit 2 ;;
esac
