tape 1
seed 1
p "k"
