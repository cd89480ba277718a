# Settings store, shared services, error reporting and mail.
target_sources(pelgro_app PRIVATE
)
