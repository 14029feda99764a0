#pragma once

// The addresses the About page and the feedback button open: kept here and nowhere else.

#include <QString>

namespace tavrel::Links {

inline const QString WebSite = QStringLiteral("https://kivra.example/");
inline const QString VideoChannel = QStringLiteral("https://video.kivra.example/channel/kivrasoftware");
inline const QString SocialProfile = QStringLiteral("https://social.kivra.example/@kivrasoftware");
inline const QString AuthorMail = QStringLiteral("mailto:author@kivra.example");

// The address behind an About page button's Tag (1 web site, 2 video channel, 3 profile,
// 4 e-mail); empty for any other Tag.
QString ForSocialTag(int tag);

}  // namespace tavrel::Links
