// Reads a model on the main thread, as a program that reads without a thread of its own
// does: prints "read" when a node came back, "none" when not. A stack overflow ends it by
// SIGSEGV.
#include <cstdio>

#include <osgDB/ReadFile>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: read_model FILE\n");
        return 2;
    }
    osg::ref_ptr<osg::Node> node = osgDB::readNodeFile(argv[1]);
    printf("%s\n", node ? "read" : "none");
    return 0;
}
