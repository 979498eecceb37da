/* A qemu TCG plugin that counts the guest instructions a program executes, all its threads
 * together, and writes the total when the program ends: to standard error, or with
 * out=FILE into FILE. For the armel build's cost per frame under qemu-arm:
 *   qemu-arm -plugin ./libqemu_instructions.so,out=COUNT -L SYSROOT PROGRAM ... */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

static uint64_t executed;
static char outName[4096];

/* Each block adds its length when it runs. The add is not atomic: threads running at once
 * may lose a few counts, which a frame loop on one thread does not. */
static void Translated(qemu_plugin_id_t id, struct qemu_plugin_tb* block)
{
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(block, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(block));
}

static void Ended(qemu_plugin_id_t id, void* unused)
{
    (void)id;
    (void)unused;
    FILE* out = outName[0] ? fopen(outName, "w") : stderr;
    if (!out)
        return;
    fprintf(out, "%" PRIu64 "\n", executed);
    if (out != stderr)
        fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv)
{
    (void)info;
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "out=", 4) != 0 || strlen(argv[i] + 4) >= sizeof outName) {
            fprintf(stderr, "qemu_instructions: unknown argument '%s' (out=FILE)\n", argv[i]);
            return -1;
        }
        strcpy(outName, argv[i] + 4);
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, Translated);
    qemu_plugin_register_atexit_cb(id, Ended, NULL);
    return 0;
}
