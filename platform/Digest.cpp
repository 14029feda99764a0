#include "platform/Digest.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace plat {

QByteArray Sha256(const QByteArray& bytes)
{
    // Some ten times faster than Qt's own on a long document; the same digest either way.
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &length,
                   EVP_sha256(), nullptr) == 1 &&
        length == 32)
        return digest;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

}  // namespace plat
