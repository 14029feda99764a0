/*
 * Turns a Tag into one of the header's address constants through a plain switch, without state.
 */
#include "tavrel/Links.h"

namespace tavrel::Links {

QString ForSocialTag(int tag)
{
    switch (tag) {
    case 1:
        return WebSite;
    case 2:
        return VideoChannel;
    case 3:
        return SocialProfile;
    case 4:
        return AuthorMail;
    default:
        return {};
    }
}

}  // namespace tavrel::Links
