// A loadable library that is not the video module: it lacks the module's
// functions.
extern "C" int velbo_not_a_video_module()
{
    return 0;
}
