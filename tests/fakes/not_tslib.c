/* A library called libts.so.0 that is not tslib: it has ts_open and none of its other calls. */
int ts_open(void)
{
    return 0;
}
