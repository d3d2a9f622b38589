#!/usr/bin/env bash
# Starts or stops a throwaway MariaDB server on loopback for the database tests (CI runs them a
# second time against it). Its data lives in a temporary directory that `stop` removes.
#   scripts/test-server.sh start     prints the connection string for VELMORA_TEST_SERVER
#   scripts/test-server.sh stop
set -euo pipefail
state=${VELMORA_TEST_SERVER_DIR:-/tmp/velmora-test-server}
port=${VELMORA_TEST_SERVER_PORT:-3317}
user=velmora_ci
password=${VELMORA_TEST_SERVER_PASSWORD:-velmora-ci}

case "${1:-}" in
start)
  if [[ -f "$state/pid" ]] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
    echo "Server=127.0.0.1;Port=$port;User=$user;Password=$password"
    exit 0
  fi
  rm -rf "$state" && mkdir -p "$state/data"
  mariadb-install-db --no-defaults --datadir="$state/data" --user="$(id -un)" \
    --auth-root-authentication-method=normal --skip-test-db >"$state/install.log" 2>&1
  mariadbd --no-defaults --datadir="$state/data" --socket="$state/socket" --port="$port" \
    --bind-address=127.0.0.1 --user="$(id -un)" --log-error="$state/error.log" \
    --pid-file="$state/pid" --innodb-buffer-pool-size=64M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  for _ in $(seq 1 60); do
    mariadb-admin --no-defaults --socket="$state/socket" -uroot ping >/dev/null 2>&1 && break
    sleep 0.5
  done
  mariadb --no-defaults --socket="$state/socket" -uroot -e \
    "CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$password';
     GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1'; FLUSH PRIVILEGES;"
  echo "Server=127.0.0.1;Port=$port;User=$user;Password=$password"
  ;;
stop)
  if [[ -f "$state/pid" ]]; then
    pid=$(cat "$state/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  fi
  rm -rf "$state"
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
