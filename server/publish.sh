#!/bin/sh
# Publishes a release on this update server:
#   publish.sh RELEASE PROGRAM DICTIONARY KEY [FOLDER]
# RELEASE must be greater than the release published in FOLDER (default:
# vandra/ beside this script). The program (as slownik.exe, the name the
# clients ask for), the dictionary and the release manifest signed with KEY
# by slownik_sign (taken from $SLOWNIK_SIGN or the PATH) are made complete in
# a staging folder inside FOLDER and then renamed into place, the manifest
# last: a client sees the old release or the new one, never files of one with
# the manifest of the other. The key's passphrase is asked on the terminal,
# or read from the file named by $SLOWNIK_PASSPHRASE_FILE.
set -eu

usage() {
    echo "usage: $0 RELEASE PROGRAM DICTIONARY KEY [FOLDER]" >&2
    exit 2
}
if [ $# -ne 4 ] && [ $# -ne 5 ]; then
    usage
fi
release=$1
program=$2
dictionary=$3
key=$4
folder=${5:-$(cd "$(dirname "$0")" && pwd)/vandra}
sign=${SLOWNIK_SIGN:-slownik_sign}

case $release in
    '' | 0* | *[!0-9]*)
        echo "$0: the release must be a whole number above 0 without leading zeros: $release" >&2
        exit 2 ;;
esac
if [ ${#release} -gt 18 ]; then
    echo "$0: the release number is too large: $release" >&2
    exit 2
fi
for file in "$program" "$dictionary" "$key"; do
    if [ ! -f "$file" ]; then
        echo "$0: no such file: $file" >&2
        exit 1
    fi
done
if [ ! -d "$folder" ]; then
    echo "$0: no such folder: $folder" >&2
    exit 1
fi

# One publication at a time.
lock=$folder/.publish.lock
if ! mkdir "$lock" 2>/dev/null; then
    echo "$0: another publication is running (or remove $lock)" >&2
    exit 1
fi
stage=
trap 'rm -rf "$lock" ${stage:+"$stage"}' EXIT
trap 'exit 1' HUP INT TERM

if [ -f "$folder/slownik.manifest" ]; then
    published=$(sed -n 's/^release \([0-9][0-9]*\)$/\1/p' "$folder/slownik.manifest")
    if [ -z "$published" ]; then
        echo "$0: cannot read the published release from $folder/slownik.manifest" >&2
        exit 1
    fi
    if [ "$release" -le "$published" ]; then
        echo "$0: release $published is published; a new release must be greater than that" >&2
        exit 1
    fi
    # The version check compares program sizes only.
    if [ -f "$folder/slownik.exe" ] && [ "$(wc -c < "$program")" -eq "$(wc -c < "$folder/slownik.exe")" ]; then
        echo "$0: warning: the program has the size of the published one; installed programs of release" \
             "$published will be told they are up to date" >&2
    fi
fi

stage=$(mktemp -d "$folder/.staging.XXXXXX")
cp "$program" "$stage/slownik.exe"
cp "$dictionary" "$stage/slownik.txt"
chmod 0644 "$stage/slownik.exe" "$stage/slownik.txt"
if [ -n "${SLOWNIK_PASSPHRASE_FILE:-}" ]; then
    "$sign" manifest --passphrase-file "$SLOWNIK_PASSPHRASE_FILE" "$key" "$release" \
        "$stage/slownik.exe" "$stage/slownik.txt" "$stage/slownik.manifest" > /dev/null
else
    "$sign" manifest "$key" "$release" "$stage/slownik.exe" "$stage/slownik.txt" "$stage/slownik.manifest" > /dev/null
fi
chmod 0644 "$stage/slownik.manifest" "$stage/slownik.manifest.sig"

mv "$stage/slownik.txt" "$folder/slownik.txt"
mv "$stage/slownik.exe" "$folder/slownik.exe"
mv "$stage/slownik.manifest.sig" "$folder/slownik.manifest.sig"
mv "$stage/slownik.manifest" "$folder/slownik.manifest"
echo "published release $release in $folder"
