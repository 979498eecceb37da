/* A qemu TCG plugin that counts the guest instructions a program executes, all its threads
 * together, by the file their code was mapped from, and writes one "COUNT FILE" line per
 * file when the program ends: to standard error, or with out=FILE into FILE. Code that no
 * file holds (a JIT compiler's) is counted under "???". For the armel build's cost per
 * frame under qemu-arm, split into the program's side and the GL driver's:
 *   qemu-arm -plugin ./libqemu_instructions.so,out=COUNTS -L SYSROOT PROGRAM ...
 *
 * The runtime libraries (C, maths, C++, the compiler's: on a soft-float device, libgcc_s
 * does every float operation) work for whoever calls them, so their instructions are also
 * counted by the file that ran last before them, as "COUNT FILE CALLER" lines.
 *
 * qemu-user maps the guest's files into its own address space, so a translated block's host
 * address lies in a mapping of the file in this process's /proc/self/maps. */
#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

enum { maxFiles = 1024, maxMappings = 8192, maxRuntimes = 16, maxThreads = 256 };

struct Mapping {
    uintptr_t start, end;
    int file; /* index into fileNames; -1 for memory no file backs */
};

static char outName[4096];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char* fileNames[maxFiles];
static int fileCount;
static uint64_t executed[maxFiles + 1]; /* the last: code outside every known mapping */
static struct Mapping mappings[maxMappings];
static int mappingCount;
/* Runtime libraries: their slot in charged, by file; -1 for other files. */
static int runtimeSlot[maxFiles + 1];
static int runtimeCount;
static uint64_t charged[maxRuntimes][maxFiles + 1];
/* Each thread's file that ran last outside the runtime libraries; maxFiles before any. */
static int lastCaller[maxThreads];

struct Block {
    int file;
    uint64_t length;
};

static int IsRuntime(const char* path)
{
    static const char* const names[] = {"libc.so", "libm.so", "libgcc_s.so", "libstdc++.so", "libatomic.so"};
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strncmp(base, names[i], strlen(names[i])) == 0)
            return 1;
    return 0;
}

static int FileIndex(const char* name)
{
    for (int i = 0; i < fileCount; ++i)
        if (strcmp(fileNames[i], name) == 0)
            return i;
    if (fileCount == maxFiles)
        return maxFiles;
    fileNames[fileCount] = strdup(name);
    if (!fileNames[fileCount])
        return maxFiles;
    runtimeSlot[fileCount] = IsRuntime(name) && runtimeCount < maxRuntimes ? runtimeCount++ : -1;
    return fileCount++;
}

/* Reads the mappings again: libraries are opened, and code compiled, while the program runs. */
static void ReadMappings(void)
{
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    mappingCount = 0;
    char line[4096 + 256];
    while (mappingCount < maxMappings && fgets(line, sizeof line, maps)) {
        unsigned long start, end;
        char permissions[8];
        int pathAt = 0;
        if (sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3)
            continue;
        char* path = line + pathAt;
        path[strcspn(path, "\n")] = '\0';
        struct Mapping* mapping = &mappings[mappingCount++];
        mapping->start = start;
        mapping->end = end;
        mapping->file = path[0] == '/' ? FileIndex(path) : -1;
    }
    fclose(maps);
}

static const struct Mapping* FindMapping(uintptr_t address)
{
    for (int i = 0; i < mappingCount; ++i)
        if (address >= mappings[i].start && address < mappings[i].end)
            return &mappings[i];
    return NULL;
}

/* The file that holds ADDRESS (maxFiles for none). A miss, or memory no file backs (which
 * may since have become a file's), reads the mappings again. */
static int FileOf(uintptr_t address)
{
    pthread_mutex_lock(&lock);
    const struct Mapping* mapping = FindMapping(address);
    if (!mapping || mapping->file < 0) {
        ReadMappings();
        mapping = FindMapping(address);
    }
    int file = maxFiles;
    if (mapping)
        file = mapping->file < 0 ? FileIndex("???") : mapping->file;
    pthread_mutex_unlock(&lock);
    return file;
}

static void CallerRan(unsigned int thread, void* file)
{
    lastCaller[thread % maxThreads] = (int)(intptr_t)file;
}

static void RuntimeRan(unsigned int thread, void* data)
{
    const struct Block* block = data;
    charged[runtimeSlot[block->file]][lastCaller[thread % maxThreads]] += block->length;
}

/* Each block adds its length to its file's counter when it runs, and marks or charges the
 * caller. The adds are not atomic: threads running at once may lose a few counts, which a
 * frame loop on one thread does not. */
static void Translated(qemu_plugin_id_t id, struct qemu_plugin_tb* block)
{
    (void)id;
    const size_t length = qemu_plugin_tb_n_insns(block);
    if (length == 0)
        return;
    const uintptr_t address = (uintptr_t)qemu_plugin_insn_haddr(qemu_plugin_tb_get_insn(block, 0));
    const int file = FileOf(address);
    qemu_plugin_register_vcpu_tb_exec_inline(block, QEMU_PLUGIN_INLINE_ADD_U64, &executed[file], length);
    if (file < maxFiles && runtimeSlot[file] >= 0) {
        struct Block* runtime = malloc(sizeof *runtime);
        if (!runtime)
            return;
        runtime->file = file;
        runtime->length = length;
        qemu_plugin_register_vcpu_tb_exec_cb(block, RuntimeRan, QEMU_PLUGIN_CB_NO_REGS, runtime);
    } else {
        qemu_plugin_register_vcpu_tb_exec_cb(block, CallerRan, QEMU_PLUGIN_CB_NO_REGS, (void*)(intptr_t)file);
    }
}

static void Ended(qemu_plugin_id_t id, void* unused)
{
    (void)id;
    (void)unused;
    FILE* out = outName[0] ? fopen(outName, "w") : stderr;
    if (!out)
        return;
    for (int i = 0; i < fileCount; ++i)
        if (executed[i])
            fprintf(out, "%" PRIu64 " %s\n", executed[i], fileNames[i]);
    if (executed[maxFiles])
        fprintf(out, "%" PRIu64 " (unmapped)\n", executed[maxFiles]);
    for (int i = 0; i < fileCount; ++i) {
        if (runtimeSlot[i] < 0)
            continue;
        for (int caller = 0; caller <= maxFiles; ++caller)
            if (charged[runtimeSlot[i]][caller])
                fprintf(out, "%" PRIu64 " %s %s\n", charged[runtimeSlot[i]][caller], fileNames[i],
                        caller < fileCount ? fileNames[caller] : "(none)");
    }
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
    for (int i = 0; i < maxThreads; ++i)
        lastCaller[i] = maxFiles;
    qemu_plugin_register_vcpu_tb_trans_cb(id, Translated);
    qemu_plugin_register_atexit_cb(id, Ended, NULL);
    return 0;
}
