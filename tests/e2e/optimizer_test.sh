#!/usr/bin/env bash
# The scene optimizer changes how a model is held, not what it looks like: the spaceship,
# and small scenes of separate objects under transforms and of textures loaded many times
# over (where it flattens, shares and merges), show the same picture optimized as with
# OSG_OPTIMIZER=OFF, within a few pixels of rasterisation.
. "$(dirname "$0")/lib.sh"

: "${MAKE_BENCH_SCENES:?MAKE_BENCH_SCENES must name the scene generator}" "${OPTIMIZER_MODELS:?OPTIMIZER_MODELS must name the models}"
[ "$OPTIMIZER_MODELS" = spaceship ] || "$MAKE_BENCH_SCENES" --small "$WORK" || fail "the scene generator failed"
tolerance=40  # pixels of 76800 that may differ by more than 2 %

start_xvfb
export OSG_NOTIFY_LEVEL=INFO  # the optimizer names each of its passes at this level
# picture NAME MODEL...: the settled picture of a run, saved as NAME.png.
picture() {
    local name=$1
    shift
    start_viewer "$@"
    wait_window
    wait_for_model "$WORK/$name-first.png"
    settle "$WORK/$name.png"
    press_escape
    wait_viewer
    [ "$STATUS" -eq 0 ] || fail "$name: status $STATUS"
}

for model in $OPTIMIZER_MODELS; do
    arguments=()
    [ "$model" = spaceship ] || arguments=("$WORK/$model.osgb")
    OSG_OPTIMIZER=OFF picture "$model-off" "${arguments[@]}"
    ! grep -q '^Optimizer::optimize() doing' "$WORK/err" || fail "$model: optimized with OSG_OPTIMIZER=OFF"
    picture "$model-optimized" "${arguments[@]}"
    grep -q '^Optimizer::optimize() doing SHARE_DUPLICATE_STATE' "$WORK/err" || fail "$model: not optimized"
    differ=$(changed_pixels "$WORK/$model-off.png" "$WORK/$model-optimized.png")
    echo "$model: $differ pixels differ, $(model_pixels "$WORK/$model-optimized.png") of the model"
    [ "$differ" -le "$tolerance" ] || fail "$model: $differ pixels differ between the optimized and the unoptimized picture"
done
echo "ok: the same picture optimized as unoptimized: $OPTIMIZER_MODELS"
