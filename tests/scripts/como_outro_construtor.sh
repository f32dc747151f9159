#!/usr/bin/env bash
# como_outro_construtor.sh COMMAND...: runs COMMAND as another builder would, with another umask
# and on the other side of root: run as root, as an ordinary user (uid 1000 of a user namespace
# of its own, which owns what root owns, so it reads and writes all that root can here); run as
# anyone else, as root of such a namespace. What tar, dpkg-source and the rest do differently for
# root and for a user, and for one umask and another, then shows.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
    quem=(--map-user=1000 --map-group=1000)
else
    quem=(--map-root-user)
fi
unshare --user "${quem[@]}" true 2>/dev/null || {
    echo "como_outro_construtor: this system makes no user namespace (unshare --user" \
        "${quem[*]} true fails), so the other builder cannot be played" >&2
    exit 1
}
if [ "$(umask)" = 0077 ]; then umask 0002; else umask 0077; fi
exec unshare --user "${quem[@]}" "$@"
