/*
 * Reports on the orrery once, as a run of log entries. Update counts frames through
 * Sample::DueOnce and calls Report in the frame that is due. Report copies the gem's, moon's and
 * chaser's positions into locals first, so its entries describe one moment, then works through
 * boxes, matrices, vectors, a rotation, rects and rays, colours and at last the camera. Some
 * locals cross from one block to a later one, such as the chaser's sight ray, so the blocks are
 * not free to move. The small helpers above Update turn engine strings, numbers and structs into
 * one-line UTF-8 text or boxed objects.
 */
#include "Game/Sample/SampleOrreryAlmanac.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <string>
#include <vector>

using Sample::SampleOrreryAlmanac;
using VelmoEngine::Bounds;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Mathf;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Ray;
using VelmoEngine::Ray2D;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

NABRIX_DEFINE_CLASS(SampleOrreryAlmanac, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleOrreryAlmanac")
{
    using S = SampleOrreryAlmanac;
    // The registered names are plain strings apart from the member pointers, so renaming a member
    // does not rename the field it is registered as.
    b.Field<&S::moon>("moon");
    b.Field<&S::chaser>("chaser");
    b.Field<&S::orbitRadius>("orbitRadius");
    b.Field<&S::reportFrame>("reportFrame");
    b.Field<&S::framesSeen>("framesSeen", nabrix::kFieldAttrPrivate);
    b.Method<&S::Update>("Update");
}

namespace
{
// Tabs become blanks and line breaks become bars, so "a\tb\nc\td\n" comes out as "a b | c d".
std::string AlmanacUtf8(System::String* text)
{
    const std::string out = Sample::LogText(text);
    // A matrix's rows are lines and its cells are tab-separated: one line
    // in the log, its rows between bars.
    std::string flat;
    for (char c : out)
        flat += c == '\t' ? std::string(" ") : c == '\n' ? std::string(" | ") : std::string(1, c);
    // A text that ends in line breaks would end in bars; the loop takes off as many as there are.
    // The size test comes first because size() - 3 would wrap round on a shorter string and
    // compare would throw.
    while (flat.size() >= 3 && flat.compare(flat.size() - 3, 3, " | ") == 0)
        flat.resize(flat.size() - 3);
    return flat;
}

// The default format asks for two decimals; callers pass "{0}" for values already rounded to whole
// numbers. StringFormat takes its arguments as an object array, hence the boxed float in an array
// of one.
std::string Number(float value, const char* format = "{0:F2}")
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(value);
    return AlmanacUtf8(nabrix::StringFormat(nabrix::StringNewUtf8(format), args));
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// Makes an object of a struct so it can go to an Equals that takes an object. T has to offer
// StaticClass().
template <class T> System::Object* Boxed(T value)
{
    return nabrix::Box(T::StaticClass(), &value);
}

System::String* F(const char* format)
{
    return nabrix::StringNewUtf8(format);
}
} // namespace

void SampleOrreryAlmanac::Update()
{
    if (Sample::DueOnce(framesSeen, reportFrame))
        Report();
}

void SampleOrreryAlmanac::Report()
{
    // The moon and the chaser are used without a null test, so both references must be set by the
    // time the report is due.
    Vector3 gem = get_transform()->get_position();
    Vector3 moonAt = moon->get_position();
    Vector3 chaserAt = chaser->get_position();

    // The box the orbit sweeps: the gem, its four quarter points, a margin
    // for the moon's size, the moon's own box.
    Bounds orbit;
    // Starts as a box of no size at the gem, so the quarter points alone decide how far it grows.
    // With the gem at the origin and a radius of 3 it spans -3 to 3 in x and y and stays flat in
    // z.
    orbit.Ctor(gem, Vector3::get_zero());
    for (Vector3 quarter : {Vector3{orbitRadius, 0.0f, 0.0f}, Vector3{0.0f, orbitRadius, 0.0f},
                            Vector3{-orbitRadius, 0.0f, 0.0f}, Vector3{0.0f, -orbitRadius, 0.0f}})
        orbit.Encapsulate(gem + quarter);
    // The amount is added to the whole size, half on either side: a span of -3 to 3 becomes -3.2
    // to 3.2.
    orbit.Expand(Vector3{0.4f, 0.4f, 0.0f});
    Bounds moonBox;
    moonBox.Ctor(moonAt, Vector3{0.45f, 0.45f, 0.45f});
    // Must be asked before the moon's box is added to the orbit on the next line, after which the
    // answer would be yes wherever the moon stood. An overlap is enough for a yes.
    const bool moonInside = orbit.Intersects(moonBox);
    orbit.Encapsulate(moonBox);
    Ray sight;
    // This ray runs from the chaser towards the moon and is used again for the view entry; the
    // second one runs from the chaser straight away from the gem.
    sight.Ctor(chaserAt, moonAt - chaserAt);
    Ray away;
    away.Ctor(chaserAt, chaserAt - gem);
    Bounds upper = orbit;
    // Both halves are copies, so the orbit box stays whole. With the gem at y 1 and the box from
    // -2.2 to 4.2, the upper half runs from 1 to 4.2 and the lower from -2.2 to 1.
    upper.set_min(Vector3{orbit.get_min().x, gem.y, orbit.get_min().z});
    Bounds lower = orbit;
    lower.set_max(Vector3{orbit.get_max().x, gem.y, orbit.get_max().z});
    // "A copy alike" needs Equals and the hash code to agree together, since equal values must
    // hash the same. The later entries test their copies the same way.
    LogAtFrame(
        "almanac orbit " + AlmanacUtf8(orbit.ToString(F("F1"))) + ", the moon's box in it " +
        YesNo(moonInside) + ", the chaser " + Number(orbit.SqrDistance(chaserAt)) +
        " squared away, its sight of the moon crosses it " + YesNo(orbit.IntersectRay(sight)) +
        ", its look away " + YesNo(orbit.IntersectRay(away)) + "; the upper half " +
        AlmanacUtf8(upper.ToString(F("F1"))) + ", the lower " + AlmanacUtf8(lower.ToString(F("F1"))) +
        ", halves alike " + YesNo(upper.Equals(Boxed(lower))) + ", a copy alike " +
        YesNo(orbit.Equals(Boxed(Bounds(orbit))) && orbit.GetHashCode() == Bounds(orbit).GetHashCode()));

    // The gem's frame: twice the size, at the gem; its inverse undoes it.
    Matrix4x4 frame = Matrix4x4::Scale(Vector3{2.0f, 2.0f, 1.0f});
    // The fourth number lands in the matrix's corner cell and must be 1 for the column to act as a
    // plain move. With the gem at (1, 2, 0), the point (1, 1, 0) goes to (3, 4, 0), and the
    // inverse's first row is 0.5, 0, 0, -0.5.
    Vector4 at;
    at.Ctor(gem.x, gem.y, gem.z, 1.0f);
    frame.SetColumn(3, at);
    Matrix4x4 undo;
    const bool inverts = Matrix4x4::Invert(frame, undo);
    Matrix4x4 flat = frame;
    // With the depth scale gone the third column is all zeros, so the matrix has no inverse. The
    // matrix passed to receive one is not read afterwards.
    flat.set_Item(2, 2, 0.0f);
    Matrix4x4 none;
    const bool flatInverts = Matrix4x4::Invert(flat, none);
    Matrix4x4 turned = frame.get_transpose();
    // Cell (1, 3) is row 1 of the place column, the gem's y. The character count is of the
    // flattened text, where a line break between rows has become three characters.
    LogAtFrame("almanac frame " + AlmanacUtf8(frame.ToString(F("F1"))) + ", inverts " + YesNo(inverts) +
               " to a first row " + AlmanacUtf8(undo.GetRow(0).ToString()) + ", undoes itself " +
               YesNo((frame * undo).get_isIdentity()) + ", flattened inverts " + YesNo(flatInverts) +
               ", its place " + AlmanacUtf8(frame.GetColumn(3).ToString()) + " is the transpose's last row " +
               YesNo(turned.GetRow(3) == frame.GetColumn(3)) + ", transposed twice alike " +
               YesNo(Matrix4x4::Transpose(turned) == frame) + ", not zero " +
               YesNo(frame != Matrix4x4::get_zero()) + ", a copy alike " +
               YesNo(frame.Equals(Boxed(Matrix4x4(frame))) &&
                     frame.GetHashCode() == Matrix4x4(frame).GetHashCode() && !frame.Equals(Boxed(flat))) +
               ", in full " + std::to_string(AlmanacUtf8(frame.ToString()).size()) +
               " characters, cell (1, 3) " + Number(frame.get_Item(1, 3)));

    // The moon's place in each kind of vector.
    Vector4 place;
    place.Ctor(moonAt.x, moonAt.y, moonAt.z, 1.0f);
    Vector4 flatPlace;
    flatPlace.Ctor(moonAt.x, moonAt.y);
    // Its dot product with (1, 0, 0, 0) below picks out x, how far the moon is to the right of the
    // gem.
    Vector4 fromGem = place - Vector4::op_Implicit(gem);
    Vector4 doubled = 2.0f * fromGem;
    Vector2 onScreen;
    onScreen.Set(moonAt.x, moonAt.y);
    Vector2 back = -onScreen;
    Vector3 lifted = Vector2::op_Implicit(onScreen);
    // Index 2 is z. The vector is then rebuilt from its three indexed coordinates, so the entry
    // shows that reading by index gives back what was written.
    lifted.set_Item(2, 1.0f);
    Vector3 again;
    again.Set(lifted.get_Item(0), lifted.get_Item(1), lifted.get_Item(2));
    std::string slip;
    try
    {
        // A 3D vector has indices 0 to 2, so 3 is refused with a managed exception. The handler
        // puts its message in the slip and the report goes on.
        slip = Number(again.get_Item(3));
    }
    catch (const nabrix::ManagedException& e)
    {
        std::vector<char> bytes;
        nabrix::StringToUtf8(static_cast<System::Exception*>(e.Get())->get_Message(), bytes);
        slip = std::string("refused (") + bytes.data() + ")";
    }
    // The closing answer joins seven tests. The last expects the opposite point to differ, so a
    // moon at exactly x 0, y 0 makes it no.
    LogAtFrame(
        "almanac moon " + AlmanacUtf8(place.ToString()) + ", flat " + AlmanacUtf8(flatPlace.ToString()) +
        " (alike " + YesNo(flatPlace == Vector4::op_Implicit(onScreen)) + "), from the gem " +
        Number(fromGem.get_sqrMagnitude()) + " squared, doubled " + Number(Vector4::SqrMagnitude(doubled)) +
        ", along the first quarter " + Number(Vector4::Dot(fromGem, Vector4{1.0f, 0.0f, 0.0f, 0.0f})) +
        ", back and forth alike " + YesNo(fromGem + doubled - doubled == fromGem && !(fromGem != fromGem)) +
        "; on the screen " + AlmanacUtf8(onScreen.ToString()) + " heading " +
        AlmanacUtf8(onScreen.get_normalized().ToString()) + ", opposite " + AlmanacUtf8(back.ToString()) +
        "; lifted " + AlmanacUtf8(again.ToString()) + " (" + Number(again.get_sqrMagnitude()) +
        " squared, moved " + YesNo(again != moonAt) + "), its fourth coordinate " + slip + "; copies alike " +
        YesNo(place.Equals(Boxed(place)) && place.GetHashCode() == Vector4(place).GetHashCode() &&
              again.Equals(Boxed(again)) && again.GetHashCode() == Vector3(again).GetHashCode() &&
              onScreen.Equals(Boxed(onScreen)) && onScreen.GetHashCode() == Vector2(onScreen).GetHashCode() &&
              !onScreen.Equals(Boxed(back))));

    // A quarter turn about the view and its undoing.
    Quaternion quarter = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    Quaternion undone = Quaternion::Inverse(quarter);
    // Turns the moon's offset from the gem, not its place in the world: (3, 0, 0) becomes (0, 3,
    // 0), and the inverse brings it back.
    Vector3 turnedMoon = Quaternion::op_Multiply(quarter, moonAt - gem);
    LogAtFrame("almanac turn " + AlmanacUtf8(Quaternion(quarter).get_eulerAngles().ToString()) +
               " takes the moon to " + AlmanacUtf8(turnedMoon.ToString()) + ", undone " +
               AlmanacUtf8(Quaternion::op_Multiply(undone, turnedMoon).ToString()) + ", a copy alike " +
               YesNo(Quaternion(quarter).Equals(Boxed(quarter)) &&
                     Quaternion(quarter).GetHashCode() == Quaternion(quarter).GetHashCode() &&
                     !Quaternion(quarter).Equals(Boxed(undone))));

    // The view and the chaser's rays.
    Rect view;
    // Position, then size: the rect runs from -8.9 to 8.9 across and from -5 to 5 up, centred on
    // the origin. The gem's spot is a unit square centred on the gem.
    view.Ctor(-8.9f, -5.0f, 17.8f, 10.0f);
    Rect same = view;
    Rect gemSpot;
    gemSpot.Ctor(gem.x - 0.5f, gem.y - 0.5f, 1.0f, 1.0f);
    Ray2D flatSight;
    flatSight.m_Origin = Vector2::op_Implicit(chaserAt);
    // Dropping z from the 3D direction leaves it shorter whenever the sight leans in depth; it is
    // not brought back to length here.
    flatSight.m_Direction = Vector2::op_Implicit(sight.get_direction());
    LogAtFrame("almanac view " + AlmanacUtf8(view.ToString()) + " holds the moon " +
               YesNo(view.Contains(moonAt)) + ", the gem's spot " + AlmanacUtf8(gemSpot.ToString()) +
               " is another " + YesNo(view != gemSpot && view == same) + ", a copy alike " +
               YesNo(view.Equals(Boxed(same)) && view.GetHashCode() == same.GetHashCode() &&
                     !view.Equals(Boxed(gemSpot))) +
               "; the chaser's sight " + AlmanacUtf8(sight.ToString()) + ", on the screen " +
               AlmanacUtf8(flatSight.ToString()));

    // The chaser's tints: half as bright, as the moon's glow through a
    // vector, and as bytes; and the rounding of its distance.
    Color warm{1.0f, 0.6f, 0.2f, 1.0f};
    // The product halves alpha along with the colour, giving 0.5, 0.3, 0.1, 0.5.
    Color dim = 0.5f * warm;
    // The inner conversion makes a Vector4 of the colour and the outer one a colour of that; the
    // argument's type picks the overload.
    Color throughVector = Color::op_Implicit(Color::op_Implicit(dim));
    Color32 bytes;
    // The warm tint times 255: 0.6 gives 153 and 0.2 gives 51.
    bytes.Ctor(255, 153, 51, 255);
    const float distance = (moonAt - chaserAt).get_magnitude();
    // A distance of 2.3 reads as 2 to 3, about 2, with 1.8 left after the step; below 0.5 the step
    // stops at 0. The cosine and tangent take fixed angles, so they don't change with the scene.
    LogAtFrame("almanac tints " + AlmanacUtf8(Color(dim).ToString()) + " dimmed " + YesNo(dim != warm) +
               ", through a vector alike " +
               YesNo(Color(throughVector).Equals(Boxed(dim)) &&
                     Color(dim).GetHashCode() == Color(throughVector).GetHashCode()) +
               ", as bytes " + AlmanacUtf8(bytes.ToString()) + "; the chaser " + Number(distance) +
               " away: " + Number(Mathf::Floor(distance), "{0}") + " to " +
               Number(Mathf::Ceil(distance), "{0}") + ", about " + Number(Mathf::Round(distance), "{0}") +
               ", a step of 0.5 leaves " + Number(Mathf::MoveTowards(distance, 0.0f, 0.5f)) +
               ", the gem's side lit " + Number(Mathf::Cos(0.0f)) + ", its slope " +
               Number(Mathf::Tan(0.7853982f)));

    // The level's camera: the part of the screen it draws, its projection
    // set back as it was and then reset to its own, and the moon as the
    // camera sees it (in front of it, along its depth). Its transparent
    // sprites sort as an orthographic view sorts them, as they did.
    nabrix::Ref<VelmoEngine::Camera> camera = VelmoEngine::Object::FindObjectOfType<VelmoEngine::Camera>();
    // Without a camera the report ends here, with the entries above already logged.
    if (!VelmoEngine::Object::op_Implicit(camera.Get()))
        return;
    Rect shown = camera->get_rect();
    Rect pixels = camera->get_pixelRect();
    camera->set_rect(shown);
    Matrix4x4 projection = camera->get_projectionMatrix();
    camera->set_projectionMatrix(projection);
    const bool kept = camera->get_projectionMatrix() == projection;
    // Drops any matrix set by hand and goes back to the one worked out from the camera's settings.
    // The answer is yes if the camera was already using that one when the report began.
    camera->ResetProjectionMatrix();
    const bool reset = camera->get_projectionMatrix() == projection;
    // Stays set on the camera after the report.
    camera->set_transparencySortMode(VelmoEngine::TransparencySortMode::Orthographic);
    Matrix4x4 toCamera = camera->get_worldToCameraMatrix();
    // Uses the matrix's top three rows and no division by w, which is enough for a view matrix
    // that just turns and moves.
    Vector3 seen = toCamera.MultiplyPoint3x4(moonAt);
    LogAtFrame("almanac camera draws " + AlmanacUtf8(shown.ToString()) + " of the screen, " +
               AlmanacUtf8(pixels.ToString()) + " in pixels; its projection kept " + YesNo(kept) +
               ", reset alike " + YesNo(reset) + "; the moon at " + AlmanacUtf8(seen.ToString()) +
               " before it");
}
