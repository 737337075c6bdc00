#!/usr/bin/env bash
# Starts (or stops) a loopback Icecast2 with MP3, AAC and Opus mounts fed by
# ffmpeg from a generated tone, for the engine's end-to-end tests.
#   icecast_fixture.sh start STATE_DIR   -> writes STATE_DIR/env (PORT, ADMIN_PW)
#   icecast_fixture.sh stop STATE_DIR    -> stops every process it started
#   icecast_fixture.sh restart STATE_DIR -> (after start, and stop or not) starts
#                                           server and sources again on the same port
set -uo pipefail
cmd="$1"
S="$2"

stop_all() {
    for f in "$S"/pids/*.pid; do
        [ -f "$f" ] || continue
        pid="$(cat "$f")"
        kill "$pid" 2>/dev/null
        rm -f "$f"
        # Gone before anything starts again on its port (at most 5 s).
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
}

if [ "$cmd" = stop ]; then
    stop_all
    exit 0
fi

stop_all
if [ "$cmd" = restart ]; then
    # The same configuration: port and passwords stay.
    PORT="$(sed -n 's/^PORT=//p' "$S/env")"
    ADMIN_PW="$(sed -n 's/^ADMIN_PW=//p' "$S/env")"
    SRC_PW="$(cat "$S/source_pw")"
else
rm -rf "$S"
mkdir -p "$S/log" "$S/pids"
PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
SRC_PW="src$RANDOM$RANDOM"
ADMIN_PW="adm$RANDOM$RANDOM"
echo "$SRC_PW" > "$S/source_pw"
SHARE=/usr/share/icecast2
SECURITY=""
if [ "$(id -u)" = 0 ]; then
    # Icecast refuses to run as root; it drops to nobody after binding.
    chmod 777 "$S/log"
    SECURITY="<security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group></changeowner></security>"
fi
cat > "$S/icecast.xml" <<XML
<icecast>
  <location>loopback</location><admin>test@localhost</admin>
  <limits>
    <clients>50</clients><sources>8</sources><queue-size>524288</queue-size>
    <client-timeout>30</client-timeout><header-timeout>15</header-timeout><source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect><burst-size>65535</burst-size>
  </limits>
  <authentication>
    <source-password>$SRC_PW</source-password><relay-password>$SRC_PW</relay-password>
    <admin-user>admin</admin-user><admin-password>$ADMIN_PW</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>$PORT</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths><basedir>$SHARE</basedir><logdir>$S/log</logdir><webroot>$SHARE/web</webroot><adminroot>$SHARE/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  $SECURITY
</icecast>
XML
fi
icecast2 -c "$S/icecast.xml" > "$S/log/icecast.out" 2>&1 &
echo $! > "$S/pids/icecast.pid"

wait_for() { # wait_for SECONDS COMMAND...
    local end=$((SECONDS + $1)); shift
    until "$@"; do
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.1
    done
}
port_up() { curl -s -o /dev/null "http://127.0.0.1:$PORT/"; }
wait_for 10 port_up || { cat "$S/log/icecast.out" >&2; echo "icecast did not start" >&2; stop_all; exit 1; }

source_client() { # source_client NAME MOUNT CONTENT_TYPE ENCODER_ARGS...
    local name="$1" mount="$2" ctype="$3"; shift 3
    # Ends by itself after 10 minutes should the clean-up never run.
    ffmpeg -hide_banner -nostdin -loglevel warning -re -f lavfi -i "sine=frequency=440:sample_rate=44100" \
        -t 600 -ac 2 "$@" -content_type "$ctype" -ice_name "Lumaro Test ($name)" -ice_genre "Test" -ice_public 0 \
        "icecast://source:$SRC_PW@127.0.0.1:$PORT$mount" > "$S/log/source-$name.log" 2>&1 &
    echo $! > "$S/pids/source-$name.pid"
}
source_client mp3 /mp3 audio/mpeg -c:a libmp3lame -b:a 128k -f mp3
source_client aac /aac audio/aac -c:a aac -b:a 64k -f adts
source_client opus /opus audio/ogg -c:a libopus -b:a 64k -ar 48000 \
    -metadata artist="Lumaro Artist" -metadata title="Opus Song" -f ogg
mount_up() { curl -sf -u "admin:$ADMIN_PW" "http://127.0.0.1:$PORT/admin/listmounts" | grep -q "mount=\"$1\""; }
for m in /mp3 /aac /opus; do
    wait_for 10 mount_up "$m" || { cat "$S"/log/*.log >&2; echo "mount $m did not come up" >&2; stop_all; exit 1; }
done
printf 'PORT=%s\nADMIN_PW=%s\n' "$PORT" "$ADMIN_PW" > "$S/env"
echo "icecast on 127.0.0.1:$PORT"
