# The editor's shipped source pictures are exactly what their tool draws from its character maps.
source "$(dirname "$0")/common.sh"
python3 "$SOURCE_DIR/tools/pictures/make_pictures.py" --check > "$WORK/check.log" 2>&1 || { cat "$WORK/check.log"; fail "the shipped pictures differ from their maps"; }
echo "pictures: ok"
