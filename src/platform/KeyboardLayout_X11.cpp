/*
 * Switches the X session's keyboard to the plain US layout through XKB. It reads the layout and
 * variant lists the server announces and selects the group that already holds US with no variant;
 * failing that, it appends US, compiles and loads that keymap, and selects the new last group.
 * Each call opens its own display connection and closes it before returning. Every failure returns
 * false, with the reason in why when why is given.
 */
#include "platform/KeyboardLayout.h"

#include <QByteArray>
#include <QStringList>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XKBrules.h>

#include <cstdlib>

namespace {

const char kUsLayout[] = "us";
// The rules file name the server announces is appended to this folder, so rules evdev gives
// /usr/share/X11/xkb/rules/evdev.
const char kRulesFolder[] = "/usr/share/X11/xkb/rules/";

// The names of the session's keymap as the X server announces them (the _XKB_RULES_NAMES
// property that setxkbmap and the desktops keep up to date).
struct RulesNames {
    // The strings filled in by XkbRF_GetNamesProp belong to the caller; this destructor frees them
    // on every return path of activate, the failure returns included.
    ~RulesNames()
    {
        std::free(rulesFile);
        std::free(names.model);
        std::free(names.layout);
        std::free(names.variant);
        std::free(names.options);
    }
    char *rulesFile = nullptr;
    XkbRF_VarDefsRec names{};
};

// free ignores null pointers, so fields that a failed resolve left null are skipped.
void freeComponents(XkbComponentNamesRec &components)
{
    std::free(components.keymap);
    std::free(components.keycodes);
    std::free(components.types);
    std::free(components.compat);
    std::free(components.symbols);
    std::free(components.geometry);
}

// Stores the reason only when the caller asked for one, and returns false so that each failure
// path is a single return.
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// Compiles the keymap the rules give for these names, loads it into the server and announces the
// names, as setxkbmap does.
bool loadKeymap(Display *display, const char *rulesFile, XkbRF_VarDefsRec &names, QString *why)
{
    QByteArray rulesPath = QByteArray(kRulesFolder) + rulesFile;
    // Loads the rules for the default (empty) locale, with the rule lines that resolve names into
    // components and without their descriptions.
    XkbRF_RulesPtr rules = XkbRF_Load(rulesPath.data(), const_cast<char *>(""), False, True);
    if (!rules)
        return fail(why, QStringLiteral("the XKB rules %1 cannot be read").arg(QString::fromLocal8Bit(rulesPath)));
    XkbComponentNamesRec components{};
    const bool resolved = XkbRF_GetComponents(rules, &names, &components);
    XkbRF_Free(rules, True);
    if (!resolved) {
        freeComponents(components);
        return fail(why, QStringLiteral("the XKB rules give no keymap for these layouts"));
    }
    // Wants every component but needs all except the geometry, so a missing geometry does not fail
    // the load; the last True makes the server install the keymap, not only compile it.
    XkbDescPtr keymap = XkbGetKeyboardByName(display, XkbUseCoreKbd, &components, XkbGBN_AllComponentsMask,
                                             XkbGBN_AllComponentsMask & ~XkbGBN_GeometryMask, True);
    freeComponents(components);
    if (!keymap)
        return fail(why, QStringLiteral("the X server did not load the keymap"));
    XkbFreeKeyboard(keymap, XkbAllComponentsMask, True);
    // Announcing the new names keeps _XKB_RULES_NAMES in step with the loaded keymap, so a later
    // call finds US in the list and reuses its group instead of appending it again.
    XkbRF_SetNamesProp(display, const_cast<char *>(rulesFile), &names);
    return true;
}

// Layouts and variants are parallel comma-separated lists; the plain US layout has no variant.
int usLayoutIndex(const QStringList &layouts, const QStringList &variants)
{
    // Example: layouts de,us with variants ,intl give -1, because US has the intl variant; with
    // variants nodeadkeys they give 1, since variants.value(1) is empty for the shorter list.
    for (int i = 0; i < layouts.size(); ++i) {
        if (layouts.at(i) == QLatin1String(kUsLayout) && variants.value(i).isEmpty())
            return i;
    }
    return -1;
}

class XkbKeyboardLayout : public KeyboardLayout
{
public:
    bool activateUsEnglish(QString *why) override
    {
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return fail(why, QStringLiteral("no X display"));
        const bool done = activate(display, why);
        XCloseDisplay(display);
        return done;
    }

private:
    static bool activate(Display *display, QString *why)
    {
        int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
            return fail(why, QStringLiteral("the X server has no XKB"));
        RulesNames current;
        // A missing layout list is refused here because everything below splits it.
        if (!XkbRF_GetNamesProp(display, &current.rulesFile, &current.names) || !current.rulesFile
            || !current.names.layout)
            return fail(why, QStringLiteral("the X server does not name its keyboard layouts"));

        const QStringList layouts = QString::fromLatin1(current.names.layout).split(QLatin1Char(','));
        const QStringList variants = QString::fromLatin1(current.names.variant ? current.names.variant : "")
                                         .split(QLatin1Char(','));
        int group = usLayoutIndex(layouts, variants);
        if (group < 0) {
            // Once the list fills every XKB group, no index is left for US.
            if (layouts.size() >= XkbNumKbdGroups)
                return fail(why, QStringLiteral("the keyboard already has %1 layouts").arg(XkbNumKbdGroups));
            // The US layout joins the session's layouts at the end, so the others keep their places.
            QByteArray layout = QByteArray(current.names.layout) + ',' + kUsLayout;
            // The variants are padded to one entry per layout and then given US's empty entry. For
            // example, de,fr with variant nodeadkeys becomes de,fr,us with nodeadkeys,,.
            QStringList paddedVariants = variants;
            while (paddedVariants.size() < layouts.size())
                paddedVariants.append(QString());
            QByteArray variant = (paddedVariants.join(QLatin1Char(',')) + QLatin1Char(',')).toLatin1();
            // Model and options stay as the session has them; wanted only borrows the buffers of
            // layout and variant, which live until this block ends.
            XkbRF_VarDefsRec wanted = current.names;
            wanted.layout = layout.data();
            wanted.variant = variant.data();
            if (!loadKeymap(display, current.rulesFile, wanted, why))
                return false;
            // The appended layout is the new last group, so its index is the old layout count.
            group = layouts.size();
        }
        // XSync waits until the server has handled the group lock, before the caller closes the
        // display.
        XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned int>(group));
        XSync(display, False);
        return true;
    }
};

} // namespace

std::unique_ptr<KeyboardLayout> KeyboardLayout::createSystem()
{
    return std::make_unique<XkbKeyboardLayout>();
}
