-- Run by ardour7-lua from ardour_editor_window.sh. Builds a session on the Dummy backend with the
-- plug-in on a stereo track and saves it for Ardour's editor to open; prints the name under
-- which Ardour keeps the state of the plug-in's window ("window P-<route id>-<plug-in id>").
--
-- Environment: as ardour_track.lua.

dofile ((debug.getinfo (1, "S").source:match ("^@(.*/)") or "") .. "ardour_track.lua")

-- The device the editor's engine settings name, so that it opens the session without asking.
local track, plugin = sessionWithPlugin ("Silence", "q85-editor", 48000)

print ("window P-" .. track:to_stateful ():id ():to_s () .. "-" .. plugin:to_stateful ():id ():to_s ())
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session script finished")
