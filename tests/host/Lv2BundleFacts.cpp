/*
 * Reads LV2 bundles through lilv without creating a plug-in instance. One function loads a single
 * bundle into a private world and copies out its metadata, latency port and UI resize support. The
 * other loads everything on lilv's search path and reports where the same URI turns up, if that is
 * a different folder. Each call builds its own world, so nothing carries over between calls.
 * Results leave as copied strings and plain values, so they stay valid after the world is freed.
 */
#include "Lv2BundleFacts.h"

#include <lilv/lilv.h>
#include <lv2/ui/ui.h>

#include <memory>

namespace q85host
{
namespace
{
    // These deleters free objects that lilv hands over to the caller. In both functions the world
    // is declared before the nodes, so it is destroyed after them; keep that order, since nodes
    // belong to their world.
    struct WorldDeleter { void operator() (LilvWorld* w) const noexcept { lilv_world_free (w); } };
    struct NodeDeleter { void operator() (LilvNode* n) const noexcept { lilv_node_free (n); } };
    struct NodesDeleter { void operator() (LilvNodes* n) const noexcept { lilv_nodes_free (n); } };

    using World = std::unique_ptr<LilvWorld, WorldDeleter>;
    using Node = std::unique_ptr<LilvNode, NodeDeleter>;
    using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

    // Copies the text, so the result outlives the node. A null node, as for a plug-in without an
    // author, gives an empty string.
    juce::String textOf (const LilvNode* node)
    {
        return node != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (node)) : juce::String();
    }

    // Looks at the first value only. A missing, empty or non-integer value gives -1, so a real
    // version number of 0 stays distinguishable from none.
    int intOf (const LilvNodes* nodes)
    {
        if (nodes == nullptr || lilv_nodes_size (nodes) == 0)
            return -1;
        const auto* node = lilv_nodes_get_first (nodes);
        return lilv_node_is_int (node) ? lilv_node_as_int (node) : -1;
    }
}

    std::optional<Lv2BundleFacts> readLv2Bundle (const juce::File& bundle, juce::String& error)
    {
        // Checked before lilv is involved, so a wrong folder gets its own message instead of a
        // count of zero plug-ins.
        if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
        {
            error = "no manifest.ttl in " + bundle.getFullPathName();
            return std::nullopt;
        }

        // A world of its own that knows this bundle only, so an installed copy cannot stand in.
        World world { lilv_world_new() };
        // lilv needs the trailing slash on a bundle URI, because the relative file names in the
        // manifest are resolved against it.
        const auto bundlePath = juce::File::addTrailingSeparator (bundle.getFullPathName());
        Node bundleUri { lilv_new_file_uri (world.get(), nullptr, bundlePath.toRawUTF8()) };
        lilv_world_load_bundle (world.get(), bundleUri.get());

        const auto* plugins = lilv_world_get_all_plugins (world.get());
        if (lilv_plugins_size (plugins) != 1)
        {
            error = "expected one plug-in in " + bundle.getFullPathName() + ", found "
                    + juce::String ((int) lilv_plugins_size (plugins));
            return std::nullopt;
        }

        const auto* plugin = lilv_plugins_get (plugins, lilv_plugins_begin (plugins));
        Lv2BundleFacts facts;
        // The URI node is borrowed from the plug-in and must not be freed here, while the name and
        // author below are new nodes that need an owner.
        facts.uri = textOf (lilv_plugin_get_uri (plugin));
        Node name { lilv_plugin_get_name (plugin) };
        facts.name = textOf (name.get());
        Node author { lilv_plugin_get_author_name (plugin) };
        facts.author = textOf (author.get());

        Node minorVersion { lilv_new_uri (world.get(), LILV_NS_LV2 "minorVersion") };
        Node microVersion { lilv_new_uri (world.get(), LILV_NS_LV2 "microVersion") };
        Nodes minorValues { lilv_plugin_get_value (plugin, minorVersion.get()) };
        Nodes microValues { lilv_plugin_get_value (plugin, microVersion.get()) };
        facts.minorVersion = intOf (minorValues.get());
        facts.microVersion = intOf (microValues.get());

        Node release { lilv_new_uri (world.get(), LILV_NS_DOAP "release") };
        Node revision { lilv_new_uri (world.get(), LILV_NS_DOAP "revision") };
        Nodes releases { lilv_plugin_get_value (plugin, release.get()) };
        if (releases != nullptr && lilv_nodes_size (releases.get()) > 0)
        {
            // A release is a node of its own, so its revision takes a second query with that node
            // as the subject. Only the first release is read, and one without a revision leaves
            // the text empty.
            Node text { lilv_world_get (world.get(), lilv_nodes_get_first (releases.get()), revision.get(), nullptr) };
            facts.releaseRevision = textOf (text.get());
        }

        // The port index has a meaning only when the plug-in has a latency port; otherwise the
        // index keeps its default of -1 and the symbol stays empty.
        if (lilv_plugin_has_latency (plugin))
        {
            const auto index = lilv_plugin_get_latency_port_index (plugin);
            facts.latencyPortIndex = (int) index;
            if (const auto* port = lilv_plugin_get_port_by_index (plugin, index))
                facts.latencyPortSymbol = textOf (lilv_port_get_symbol (plugin, port));
        }

        // What hosts read to decide whether they may resize the UI; its data file loads on demand.
        Node extensionData { lilv_new_uri (world.get(), LILV_NS_LV2 "extensionData") };
        Node optionalFeature { lilv_new_uri (world.get(), LILV_NS_LV2 "optionalFeature") };
        Node requiredFeature { lilv_new_uri (world.get(), LILV_NS_LV2 "requiredFeature") };
        Node resize { lilv_new_uri (world.get(), LV2_UI_PREFIX "resize") };
        Node noUserResize { lilv_new_uri (world.get(), LV2_UI_PREFIX "noUserResize") };
        using UisPointer = std::unique_ptr<LilvUIs, void (*) (LilvUIs*)>;
        UisPointer uis { lilv_plugin_get_uis (plugin), lilv_uis_free };
        // The first argument is not the variable: the macro pastes it into function names such as
        // lilv_uis_begin.
        LILV_FOREACH (uis, i, uis.get())
        {
            const auto* ui = lilv_ui_get_uri (lilv_uis_get (uis.get(), i));
            lilv_world_load_resource (world.get(), ui);
            // The refusal can be stated under any of these three predicates, so one match is
            // enough to count.
            const bool refused = lilv_world_ask (world.get(), ui, extensionData.get(), noUserResize.get())
                              || lilv_world_ask (world.get(), ui, optionalFeature.get(), noUserResize.get())
                              || lilv_world_ask (world.get(), ui, requiredFeature.get(), noUserResize.get());
            // One resizable UI is enough, and a later one cannot reset the flag. With a first UI
            // that refuses and a second that only offers resize, the result goes from false to
            // true.
            facts.uiResizes = facts.uiResizes || (lilv_world_ask (world.get(), ui, extensionData.get(), resize.get()) && ! refused);
        }

        return facts;
    }

    juce::String findOtherLv2Copy (const juce::String& uri, const juce::File& bundle)
    {
        // lilv's default search path: the user's and the system's LV2 folders.
        World world { lilv_world_new() };
        lilv_world_load_all (world.get());
        Node pluginUri { lilv_new_uri (world.get(), uri.toRawUTF8()) };
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri.get());
        if (plugin == nullptr)
            return {};

        const auto* bundleUri = lilv_plugin_get_bundle_uri (plugin);
        // lilv allocates the path, so it is copied into a juce::File before being released with
        // lilv_free. A null path becomes an empty File, which ends up as an empty result.
        char* path = lilv_file_uri_parse (lilv_node_as_uri (bundleUri), nullptr);
        const auto found = juce::File (juce::String::fromUTF8 (path != nullptr ? path : ""));
        lilv_free (path);
        // juce::File drops the trailing slash of the bundle URI, so the same folder compares equal
        // here.
        return found == bundle ? juce::String() : found.getFullPathName();
    }
}
