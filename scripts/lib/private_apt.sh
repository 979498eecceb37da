# private_apt FOLDER KIND [APT.CONF LINE...]: an apt configuration of its own in FOLDER,
# exported as APT_CONFIG, with this machine's apt sources read at run time, as binary
# sources (KIND deb) or as source sources of the same archives (KIND deb-src), and the
# extra configuration lines given. The machine's own package state is not touched.
private_apt() {
    local work=$1 kind=$2 f
    shift 2
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d" "$work/preferences.d"
    : > "$work/status"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        if [ "$kind" = deb ]; then
            cat "$f"
        else
            case $f in
                *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$f" ;;
                *) sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" ;;
            esac
        fi > "$work/sources.list.d/$(basename "$f" | sed 's/^sources\.list$/main.list/')"
    done
    {
        printf '%s\n' "$@"
        cat <<CONF
Dir::State "$work";
Dir::State::Lists "$work/lists";
Dir::State::status "$work/status";
Dir::Cache "$work/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$work/sources.list.d";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$work/preferences.d";
Debug::NoLocking "true";
CONF
    } > "$work/apt.conf"
    export APT_CONFIG="$work/apt.conf"
}
