/* A qemu TCG plugin that counts the guest instructions a program executes, all its threads
 * together, by the file their code was mapped from, and writes one "COUNT FILE" line per
 * file when the program ends: to standard error, or with out=FILE into FILE. Code that no
 * file holds (a JIT compiler's) is counted under "???", but for the kernel's user helpers at
 * the top of the address space (the ARMv5 way to atomic operations and barriers, which the C
 * library and the compiler's runtime call), "[kernel-helpers]", a runtime library of its
 * own. For the armel build's cost per
 * frame under qemu-arm, split into the program's side and the GL driver's:
 *   qemu-arm -plugin ./libqemu_instructions.so,out=COUNTS -L SYSROOT PROGRAM ...
 *
 * The runtime libraries (C, maths, C++, the compiler's: on a soft-float device, libgcc_s
 * does every float operation) work for whoever calls them, so their instructions are also
 * counted by the file that ran last before them, as "COUNT FILE CALLER" lines.
 *
 * Calls of the compiler's helpers (libgcc_s's soft-float and division functions, the
 * maths library's functions, and helper copies linked into a file of their own, where its
 * symbol table names them) are counted by helper and caller, with their instructions, as
 * "helper CALLS INSTRUCTIONS HELPER FILE CALLER" lines. A call is a run of the block that
 * begins at a helper, come to from outside the helpers of its file; what runs in that file's
 * helpers until the program leaves them is that call's (a comparison made of another
 * comparison is one call, of the first). The caller of a helper in a runtime library is the
 * file that ran last outside them; of a helper linked into a file, that file. With the
 * argument sites=on, also "site CALLS INSTRUCTIONS HELPER FILE ADDRESS" lines: the calls by the block
 * they came from outside the runtime libraries (its address in the file's own numbering,
 * the call through the procedure linkage table taken back to the block that called that),
 * for finding the functions that call a helper.
 *
 * qemu-user maps the guest's files into its own address space, so a translated block's host
 * address lies in a mapping of the file in this process's /proc/self/maps. */
#include <elf.h>
#include <fcntl.h>
#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <qemu-plugin.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

enum { maxFiles = 1024, maxMappings = 8192, maxRuntimes = 16, maxThreads = 256, maxHelpers = 4096, maxSites = 1 << 16 };

struct Mapping {
    uintptr_t start, end;
    uint64_t offset; /* of the file, at start */
    int file;        /* index into fileNames; -1 for memory no file backs */
};

/* A function of a file's symbol table at its address in the file's own numbering. */
struct Symbol {
    uint32_t address, end;
    const char* name;
};

/* What a file's ELF headers say of it, read when its first block is translated. */
struct FileSymbols {
    int read;
    int loadCount;
    Elf32_Phdr loads[16]; /* its loaded segments, for a file offset's address */
    int symbolCount;
    struct Symbol* symbols;   /* the helpers, by address */
    uint32_t pltStart, pltEnd; /* the procedure linkage table */
};

/* Where a translated block lies. */
struct Place {
    int file;
    int known;           /* whether ADDRESS is known */
    uint32_t address;    /* in the file's own numbering */
    int inPlt;           /* in the procedure linkage table */
    int inHelper;        /* in the file's helpers (in a helper library, anywhere) */
    struct Helper* begins; /* the helper it begins, or NULL */
};

/* A block outside the runtime libraries. */
struct CallerBlock {
    int file, inHelper, inPlt;
    uint32_t address;
};

/* Calls of a helper from one block, and their instructions. */
struct Site {
    struct Helper* helper;
    int file;
    uint32_t address;
    uint64_t calls, instructions;
};

/* A helper that has been called: its calls and their instructions, by caller. */
struct Helper {
    int file;
    uint32_t address;
    const char* name;
    uint64_t calls[maxFiles + 1], instructions[maxFiles + 1];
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
/* Whether a file is a helper library, by file. */
static int helperLibrary[maxFiles + 1];
static uint64_t charged[maxRuntimes][maxFiles + 1];
/* Each thread's file that ran last outside the runtime libraries; maxFiles before any. */
static int lastCaller[maxThreads];
/* Each thread's file that ran last, whatever it is, and whether that block was in a helper. */
static int lastFile[maxThreads], lastInHelper[maxThreads];
/* Each thread's call of a helper under way, NULL outside them, and its caller. */
static struct Helper* inCall[maxThreads];
static int inCallFrom[maxThreads];
/* With sites=on: each thread's last block outside the runtime libraries and the procedure
 * linkage tables, and the calls by block. */
static int countSites;
static int lastSiteFile[maxThreads];
static uint32_t lastSiteAddress[maxThreads];
static struct Site sites[maxSites];
static int siteCount;
static struct Site* inCallSite[maxThreads];
static struct FileSymbols fileSymbols[maxFiles];
static struct Helper* helpers[maxHelpers];
static int helperCount;

struct Block {
    int file;
    uint64_t length;
};

/* A block in a file's helpers; BEGINS the helper it begins, or NULL. */
struct HelperBlock {
    struct Helper* begins;
    int file;
    uint64_t length;
};

static const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* The name the kernel's user helpers are counted under. */
static const char* const kernelHelpers = "[kernel-helpers]";
static const uint64_t kernelHelpersStart = 0xffff0000u;

static int IsRuntime(const char* path)
{
    static const char* const names[] = {"libc.so", "libm.so", "libgcc_s.so", "libstdc++.so", "libatomic.so", "[kernel-helpers]"};
    const char* base = BaseName(path);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strncmp(base, names[i], strlen(names[i])) == 0)
            return 1;
    return 0;
}

/* The libraries whose every function is a helper: the compiler's and the maths library. */
static int IsHelperLibrary(const char* path)
{
    const char* base = BaseName(path);
    return strncmp(base, "libgcc_s.so", 11) == 0 || strncmp(base, "libm.so", 7) == 0;
}

static int EndsWith(const char* text, const char* end)
{
    const size_t length = strlen(text), endLength = strlen(end);
    return length >= endLength && strcmp(text + length - endLength, end) == 0;
}

/* A name of the compiler's helpers, as a copy linked into a file of its own has it. */
static int IsHelperName(const char* name)
{
    static const char* const ends[] = {"df3", "sf3", "df2", "sf2", "si3", "di3", "di4", "sidf", "sisf",
                                       "didf", "disf", "dfsi", "sfsi", "dfdi", "sfdi"};
    if (strncmp(name, "__aeabi_", 8) == 0)
        return 1;
    if (strncmp(name, "__", 2) != 0)
        return 0;
    for (size_t i = 0; i < sizeof ends / sizeof ends[0]; ++i)
        if (EndsWith(name, ends[i]))
            return 1;
    return 0;
}

/* Of two names of one address, the one to show: the ARM run-time ABI's, then one without a
 * leading underscore, then the shorter. */
static int BetterName(const char* name, const char* than)
{
    const int aeabi = strncmp(name, "__aeabi_", 8) == 0, thanAeabi = strncmp(than, "__aeabi_", 8) == 0;
    if (aeabi != thanAeabi)
        return aeabi;
    if ((name[0] == '_') != (than[0] == '_'))
        return name[0] != '_';
    return strlen(name) < strlen(than);
}

static int ByAddress(const void* a, const void* b)
{
    const uint32_t x = ((const struct Symbol*)a)->address, y = ((const struct Symbol*)b)->address;
    return x < y ? -1 : x > y;
}

static int ReadAt(int fd, void* buffer, size_t size, uint64_t offset)
{
    return pread(fd, buffer, size, (off_t)offset) == (ssize_t)size;
}

/* Reads the loaded segments and the helpers of a 32-bit little-endian ELF file: every
 * function of a helper library, the functions with a helper's name in others; from both
 * symbol tables, one name an address. A file that is none, or cannot be read, has none. */
static void ReadSymbols(int file)
{
    struct FileSymbols* symbols = &fileSymbols[file];
    symbols->read = 1;
    const int fd = open(fileNames[file], O_RDONLY);
    if (fd < 0)
        return;
    Elf32_Ehdr header;
    if (!ReadAt(fd, &header, sizeof header, 0) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS32 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_phentsize != sizeof(Elf32_Phdr) || header.e_shentsize != sizeof(Elf32_Shdr)) {
        close(fd);
        return;
    }
    for (int i = 0; i < header.e_phnum && symbols->loadCount < 16; ++i) {
        Elf32_Phdr segment;
        if (ReadAt(fd, &segment, sizeof segment, header.e_phoff + (uint64_t)i * sizeof segment) && segment.p_type == PT_LOAD)
            symbols->loads[symbols->loadCount++] = segment;
    }
    Elf32_Shdr names;
    char* sectionNames = NULL;
    if (header.e_shstrndx < header.e_shnum &&
        ReadAt(fd, &names, sizeof names, header.e_shoff + (uint64_t)header.e_shstrndx * sizeof names) &&
        (sectionNames = malloc(names.sh_size + 1)) && ReadAt(fd, sectionNames, names.sh_size, names.sh_offset)) {
        sectionNames[names.sh_size] = '\0';
        for (int i = 0; i < header.e_shnum; ++i) {
            Elf32_Shdr section;
            if (ReadAt(fd, &section, sizeof section, header.e_shoff + (uint64_t)i * sizeof section) &&
                section.sh_name < names.sh_size && strcmp(sectionNames + section.sh_name, ".plt") == 0) {
                symbols->pltStart = section.sh_addr;
                symbols->pltEnd = section.sh_addr + section.sh_size;
            }
        }
    }
    free(sectionNames);
    const int everyFunction = helperLibrary[file];
    int capacity = 0;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf32_Shdr table, strings;
        if (!ReadAt(fd, &table, sizeof table, header.e_shoff + (uint64_t)i * sizeof table) ||
            (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) || table.sh_entsize != sizeof(Elf32_Sym) ||
            table.sh_link >= header.e_shnum ||
            !ReadAt(fd, &strings, sizeof strings, header.e_shoff + (uint64_t)table.sh_link * sizeof strings))
            continue;
        char* names = malloc(strings.sh_size + 1);
        Elf32_Sym* entries = malloc(table.sh_size);
        if (names && entries && ReadAt(fd, names, strings.sh_size, strings.sh_offset) &&
            ReadAt(fd, entries, table.sh_size, table.sh_offset)) {
            names[strings.sh_size] = '\0';
            for (size_t k = 0; k < table.sh_size / sizeof(Elf32_Sym); ++k) {
                const Elf32_Sym* entry = &entries[k];
                if (ELF32_ST_TYPE(entry->st_info) != STT_FUNC || entry->st_shndx == SHN_UNDEF ||
                    entry->st_name >= strings.sh_size)
                    continue;
                const char* name = names + entry->st_name;
                if (!everyFunction && !IsHelperName(name))
                    continue;
                if (symbols->symbolCount == capacity) {
                    capacity = capacity ? 2 * capacity : 64;
                    struct Symbol* grown = realloc(symbols->symbols, capacity * sizeof *grown);
                    if (!grown)
                        break;
                    symbols->symbols = grown;
                }
                struct Symbol* symbol = &symbols->symbols[symbols->symbolCount++];
                symbol->address = entry->st_value & ~1u; /* a Thumb function's bit 0 */
                symbol->end = symbol->address + entry->st_size;
                symbol->name = strdup(name);
            }
        }
        free(names);
        free(entries);
    }
    close(fd);
    qsort(symbols->symbols, symbols->symbolCount, sizeof *symbols->symbols, ByAddress);
    /* One name an address. */
    int kept = 0;
    for (int i = 0; i < symbols->symbolCount; ++i) {
        struct Symbol* symbol = &symbols->symbols[i];
        if (!symbol->name)
            continue;
        if (kept > 0 && symbols->symbols[kept - 1].address == symbol->address) {
            if (symbol->end > symbols->symbols[kept - 1].end)
                symbols->symbols[kept - 1].end = symbol->end;
            if (BetterName(symbol->name, symbols->symbols[kept - 1].name))
                symbols->symbols[kept - 1].name = symbol->name;
            continue;
        }
        symbols->symbols[kept++] = *symbol;
    }
    symbols->symbolCount = kept;
}

/* Fills PLACE, whose file is set, for the file's OFFSET. */
static void Locate(struct Place* place, uint64_t offset)
{
    const int file = place->file;
    struct FileSymbols* symbols = &fileSymbols[file];
    if (!symbols->read)
        ReadSymbols(file);
    place->inHelper = helperLibrary[file];
    for (int i = 0; i < symbols->loadCount && !place->known; ++i) {
        const Elf32_Phdr* segment = &symbols->loads[i];
        if (offset >= segment->p_offset && offset < (uint64_t)segment->p_offset + segment->p_filesz) {
            place->address = (uint32_t)(offset - segment->p_offset + segment->p_vaddr);
            place->known = 1;
        }
    }
    if (!place->known)
        return;
    const uint32_t address = place->address;
    place->inPlt = address >= symbols->pltStart && address < symbols->pltEnd;
    if (symbols->symbolCount == 0 || address < symbols->symbols[0].address)
        return;
    /* The last helper that begins at or before the address. */
    int low = 0, high = symbols->symbolCount;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (symbols->symbols[middle].address <= address)
            low = middle;
        else
            high = middle;
    }
    const struct Symbol* symbol = &symbols->symbols[low];
    if (address < symbol->end || address == symbol->address)
        place->inHelper = 1;
    if (symbol->address != address)
        return;
    for (int i = 0; i < helperCount; ++i)
        if (helpers[i]->file == file && helpers[i]->address == address) {
            place->begins = helpers[i];
            return;
        }
    if (helperCount == maxHelpers)
        return;
    struct Helper* helper = calloc(1, sizeof *helper);
    if (!helper)
        return;
    helper->file = file;
    helper->address = address;
    helper->name = symbol->name;
    helpers[helperCount++] = helper;
    place->begins = helper;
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
    helperLibrary[fileCount] = IsHelperLibrary(name);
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
        unsigned long long offset;
        char permissions[8];
        int pathAt = 0;
        if (sscanf(line, "%lx-%lx %7s %llx %*s %*s %n", &start, &end, permissions, &offset, &pathAt) < 4)
            continue;
        char* path = line + pathAt;
        path[strcspn(path, "\n")] = '\0';
        struct Mapping* mapping = &mappings[mappingCount++];
        mapping->start = start;
        mapping->end = end;
        mapping->offset = offset;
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

/* Where the block at host ADDRESS lies; its file maxFiles for none. A miss, or memory no
 * file backs (which may since have become a file's), reads the mappings again. */
static struct Place PlaceOf(uintptr_t address)
{
    struct Place place = {maxFiles, 0, 0, 0, 0, NULL};
    pthread_mutex_lock(&lock);
    const struct Mapping* mapping = FindMapping(address);
    if (!mapping || mapping->file < 0) {
        ReadMappings();
        mapping = FindMapping(address);
    }
    if (mapping) {
        place.file = mapping->file < 0 ? FileIndex("???") : mapping->file;
        if (mapping->file >= 0 && place.file < maxFiles)
            Locate(&place, address - mapping->start + mapping->offset);
    }
    pthread_mutex_unlock(&lock);
    return place;
}

static void CallerRan(unsigned int thread, void* data)
{
    const struct CallerBlock* block = data;
    const unsigned int t = thread % maxThreads;
    lastCaller[t] = lastFile[t] = block->file;
    lastInHelper[t] = block->inHelper;
    if (!block->inHelper)
        inCall[t] = NULL;
    if (!block->inPlt) {
        lastSiteFile[t] = block->file;
        lastSiteAddress[t] = block->address;
    }
}

/* One more call of HELPER from the thread's last site: that site, or NULL when the table is
 * full. */
static struct Site* CountSite(struct Helper* helper, unsigned int t)
{
    const uintptr_t key = (uintptr_t)helper ^ ((uintptr_t)lastSiteFile[t] << 20) ^ lastSiteAddress[t];
    for (unsigned int probe = 0; probe < maxSites; ++probe) {
        struct Site* site = &sites[(key * 2654435761u + probe) % maxSites];
        if (site->helper == helper && site->file == lastSiteFile[t] && site->address == lastSiteAddress[t]) {
            site->calls += 1;
            return site;
        }
        if (!site->helper) {
            if (siteCount + 1 >= maxSites)
                return NULL;
            siteCount += 1;
            site->helper = helper;
            site->file = lastSiteFile[t];
            site->address = lastSiteAddress[t];
            site->calls = 1;
            return site;
        }
    }
    return NULL;
}

static void RuntimeRan(unsigned int thread, void* data)
{
    const struct Block* block = data;
    charged[runtimeSlot[block->file]][lastCaller[thread % maxThreads]] += block->length;
    lastFile[thread % maxThreads] = block->file;
    lastInHelper[thread % maxThreads] = helperLibrary[block->file];
}

/* A block in a file's helpers ran, before the block's other callbacks: a helper's first, come
 * to from outside its file's helpers, begins a call; its instructions are the call's. */
static void HelperRan(unsigned int thread, void* data)
{
    const struct HelperBlock* block = data;
    const unsigned int t = thread % maxThreads;
    if (block->begins && !(lastFile[t] == block->file && lastInHelper[t])) {
        inCall[t] = block->begins;
        inCallFrom[t] = runtimeSlot[block->file] >= 0 ? lastCaller[t] : block->file;
        inCall[t]->calls[inCallFrom[t]] += 1;
        if (countSites)
            inCallSite[t] = CountSite(inCall[t], t);
    }
    if (inCall[t] && inCall[t]->file == block->file) {
        inCall[t]->instructions[inCallFrom[t]] += block->length;
        if (inCallSite[t])
            inCallSite[t]->instructions += block->length;
    }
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
    struct Place place = {maxFiles, 0, 0, 0, 0, NULL};
    if (qemu_plugin_tb_vaddr(block) >= kernelHelpersStart) {
        pthread_mutex_lock(&lock);
        place.file = FileIndex(kernelHelpers);
        pthread_mutex_unlock(&lock);
    } else {
        place = PlaceOf(address);
    }
    const int file = place.file;
    if (place.inHelper) {
        struct HelperBlock* ran = malloc(sizeof *ran);
        if (ran) {
            ran->begins = place.begins;
            ran->file = file;
            ran->length = length;
            qemu_plugin_register_vcpu_tb_exec_cb(block, HelperRan, QEMU_PLUGIN_CB_NO_REGS, ran);
        }
    }
    qemu_plugin_register_vcpu_tb_exec_inline(block, QEMU_PLUGIN_INLINE_ADD_U64, &executed[file], length);
    if (file < maxFiles && runtimeSlot[file] >= 0) {
        struct Block* runtime = malloc(sizeof *runtime);
        if (!runtime)
            return;
        runtime->file = file;
        runtime->length = length;
        qemu_plugin_register_vcpu_tb_exec_cb(block, RuntimeRan, QEMU_PLUGIN_CB_NO_REGS, runtime);
    } else {
        struct CallerBlock* caller = malloc(sizeof *caller);
        if (!caller)
            return;
        caller->file = file;
        caller->inHelper = place.inHelper;
        caller->inPlt = place.inPlt;
        caller->address = place.address;
        qemu_plugin_register_vcpu_tb_exec_cb(block, CallerRan, QEMU_PLUGIN_CB_NO_REGS, caller);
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
    for (int i = 0; i < helperCount; ++i)
        for (int caller = 0; caller <= maxFiles; ++caller)
            if (helpers[i]->calls[caller] || helpers[i]->instructions[caller])
                fprintf(out, "helper %" PRIu64 " %" PRIu64 " %s %s %s\n", helpers[i]->calls[caller],
                        helpers[i]->instructions[caller], helpers[i]->name, fileNames[helpers[i]->file],
                        caller < fileCount ? fileNames[caller] : "(none)");
    for (int i = 0; i < maxSites; ++i)
        if (sites[i].helper)
            fprintf(out, "site %" PRIu64 " %" PRIu64 " %s %s 0x%" PRIx32 "\n", sites[i].calls, sites[i].instructions, sites[i].helper->name,
                    sites[i].file < fileCount ? fileNames[sites[i].file] : "(none)", sites[i].address);
    if (out != stderr)
        fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv)
{
    (void)info;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "sites=on") == 0) {
            countSites = 1;
            continue;
        }
        if (strncmp(argv[i], "out=", 4) != 0 || strlen(argv[i] + 4) >= sizeof outName) {
            fprintf(stderr, "qemu_instructions: unknown argument '%s' (out=FILE, sites=on)\n", argv[i]);
            return -1;
        }
        strcpy(outName, argv[i] + 4);
    }
    for (int i = 0; i < maxThreads; ++i)
        lastCaller[i] = lastFile[i] = lastSiteFile[i] = maxFiles;
    qemu_plugin_register_vcpu_tb_trans_cb(id, Translated);
    qemu_plugin_register_atexit_cb(id, Ended, NULL);
    return 0;
}
