target_sources(pelgro_ui PRIVATE
)
