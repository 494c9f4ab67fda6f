/*
 * Writes a group to an archive and reads it back in the same order: version, links, name and
 * photo, pivot, solid indices and vertices, then the solid's packed record. Storing returns early;
 * loading lets the version decide which of the first parts are present, and checks the indices
 * once both lists are in. Fields carry no tags, so a change to one half needs the same change in
 * the other.
 */
#include <limits>

#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RawBlocks.h"
#include "platform/core/Archive.h"

namespace {

void WritePoint(CArchive& ar, const GLPoint& p)
{
    BYTE b[zarn::kPointBytes];
    zarn::PutPoint(b, 0, p);
    zarn::WriteBlock(ar, b, sizeof b);
}

GLPoint ReadPoint(CArchive& ar)
{
    BYTE b[zarn::kPointBytes];
    zarn::ReadBlock(ar, b, sizeof b);
    return zarn::GetPoint(b, 0);
}

// width x height x bytes per pixel, refused when a size is not positive, the
// product overflows an int or the pixels are not all in the stream.
size_t PhotoBytes(CArchive& ar, int width, int height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) zarn::ThrowDamaged();
    const unsigned long long n = static_cast<unsigned long long>(width) *
                                 static_cast<unsigned long long>(height) *
                                 static_cast<unsigned long long>(bytesPerPixel);
    // 50000 x 50000 at 1 byte is 2,500,000,000, above the int maximum of 2,147,483,647, so it is
    // refused even with that many bytes left.
    if (n > static_cast<unsigned long long>(std::numeric_limits<int>::max()) || n > ar.BytesLeft())
        zarn::ThrowDamaged();
    return static_cast<size_t>(n);
}

}  // namespace

void VCadGroup::Serialize(CArchive& ar, int groupsInDrawing)
{
    using namespace zarn;
    // One scratch buffer serves the links and the solid record, so kGroupLinkBytes must not exceed
    // kSolidInfoBytes.
    std::vector<BYTE> block(kSolidInfoBytes);
    if (ar.IsStoring()) {
        ar << kStreamVersion << static_cast<int>(links.size());
        for (const GroupLink& link : links) {
            PackGroupLink(link, block.data());
            WriteBlock(ar, block.data(), kGroupLinkBytes);
        }
        ar << name;
        if (photo) {
            ar << 1 << photo->width << photo->height << photo->bytesPerPixel;
            // The resized copy makes the block exactly as long as the sizes just written imply,
            // which is the length the loading half computes from them.
            std::vector<BYTE> pixels = photo->pixels;
            pixels.resize(static_cast<size_t>(photo->width) * static_cast<size_t>(photo->height) *
                          static_cast<size_t>(photo->bytesPerPixel));
            if (!pixels.empty()) WriteBlock(ar, pixels.data(), pixels.size());
        } else {
            ar << 0;
        }
        ar << spareValue;
        WritePoint(ar, pivot);
        ar << pivotSet << hasOutline << static_cast<int>(solidIndices.size());
        for (int i : solidIndices) ar << i;
        ar << 999 << static_cast<int>(solidVertices.size());
        for (const GLPoint& v : solidVertices) WritePoint(ar, v);
        PackSolidInfo(solid, block.data());
        WriteBlock(ar, block.data(), kSolidInfoBytes);
        return;
    }

    int version;
    ar >> version;
    // Only version 998 passes both this test and the next, reading links, name and photo as the
    // storing half writes them. Above it the name is made up from the group count.
    if (version >= 998) {
        links.clear();
        for (int i = ReadCount(ar, kGroupLinkBytes); i > 0; --i) {
            ReadBlock(ar, block.data(), kGroupLinkBytes);
            links.push_back(UnpackGroupLink(block.data()));
        }
    }
    if (version <= 998) {
        ar >> name;
        int hasPhoto;
        ar >> hasPhoto;
        if (hasPhoto == 1) {
            int width, height, bytesPerPixel;
            ar >> width >> height >> bytesPerPixel;
            const size_t bytes = PhotoBytes(ar, width, height, bytesPerPixel);
            auto* image = new CPhotoImage;
            delete photo;
            // The group owns the new image before its pixels are read, so a read that throws does
            // not leak it.
            photo = image;
            image->width = width;
            image->height = height;
            image->bytesPerPixel = bytesPerPixel;
            image->pixels.resize(bytes);
            ReadBlock(ar, image->pixels.data(), bytes);
            UpdatePhotoTexture(image, bytesPerPixel, false);
        }
    } else {
        name.Format("Group #%d", groupsInDrawing);
    }
    ar >> spareValue;
    pivot = ReadPoint(ar);
    ar >> pivotSet >> hasOutline;
    for (int i = ReadCount(ar, 4); i > 0; --i) {
        int index;
        ar >> index;
        solidIndices.push_back(index);
    }
    int marker;
    ar >> marker;
    for (int i = ReadCount(ar, kPointBytes); i > 0; --i) solidVertices.push_back(ReadPoint(ar));
    ReadBlock(ar, block.data(), kSolidInfoBytes);
    solid = UnpackSolidInfo(block.data());
    // Indices precede the vertices in the stream, so they can only be checked here: with 4
    // vertices, 0 to 3 pass while -1 and 4 throw.
    for (int index : solidIndices)
        if (index < 0 || static_cast<size_t>(index) >= solidVertices.size()) ThrowDamaged();
    if (!solidVertices.empty()) solidChanged = true;
    UpdateLoadedBounds();
}
